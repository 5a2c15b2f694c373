/*
 * Collects the errors of a parse as a singly linked list of zero-terminated, fixed-size records.
 * Add applies the limit and tells the parser whether to go on, while Append builds the node,
 * places it in the text and links it at the end. A closing entry can have its place set aside by
 * ReserveClosing before AddClosing fills it. The list owns its nodes until Release gives them
 * away.
 */
#include "ofxsyntax/ErrorList.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "components/TaskMemory.h"

// The field size must be at least 1, as one byte is kept for the terminator. A text of 10 bytes in
// a field of 8 is cut to 7.
void CopyCut(char* field, std::size_t fieldSize, std::string_view text) {
    const std::size_t length = text.size() < fieldSize - 1 ? text.size() : fieldSize - 1;
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

ParseError* NewPlainError(SyntaxError code, std::string_view otherInfo) {
    auto* error = static_cast<ParseError*>(CoTaskMemAlloc(sizeof(ParseError)));
    if (error == nullptr) {
        return nullptr;
    }
    // Zeroing ends the list at this node (next is null) and leaves the location and buffer fields
    // as empty strings for errors without a place.
    std::memset(error, 0, sizeof(ParseError));
    const SyntaxErrorDescription& description = Describe(code);
    error->result = E_FAIL;
    error->errorCode = static_cast<std::int32_t>(code);
    error->severity = description.severity;
    error->type = description.type;
    CopyCut(error->errorMessage, sizeof error->errorMessage, description.message);
    CopyCut(error->otherInfo, sizeof error->otherInfo, otherInfo);
    return error;
}

ErrorList::ErrorList(std::string_view text) : m_locator(text) {}

// Frees only what was not handed over: after Release the head is null and the loop does not run.
ErrorList::~ErrorList() {
    while (m_head != nullptr) {
        ParseError* next = m_head->next;
        CoTaskMemFree(m_head);
        m_head = next;
    }
}

std::string ErrorList::LocationText(std::size_t offset) {
    const TextLocator::Place place = m_locator.Locate(offset);
    return "line " + std::to_string(place.line) + ", column " + std::to_string(place.column);
}

bool ErrorList::Append(SyntaxError code, std::size_t offset, std::string_view otherInfo, std::string_view message) {
    ParseError* error = NewPlainError(code, otherInfo);
    if (error == nullptr) {
        // Stays set, so Add and AddClosing record nothing more after the first failed allocation.
        m_outOfMemory = true;
        return false;
    }
    if (!message.empty()) {
        CopyCut(error->errorMessage, sizeof error->errorMessage, message);
    }
    CopyCut(error->currentBuffer, sizeof error->currentBuffer,
            m_locator.LineAround(offset, sizeof error->currentBuffer - 1));
    const TextLocator::Place place = m_locator.Locate(offset);
    std::snprintf(error->errorLocation, sizeof error->errorLocation, "line %zu, column %zu", place.line, place.column);
    if (m_last == nullptr) {
        m_head = error;
    } else {
        m_last->next = error;
    }
    m_last = error;
    ++m_count;
    return true;
}

bool ErrorList::Add(SyntaxError code, std::size_t offset, std::string_view otherInfo, std::string_view message) {
    // With a limit of 10 and a place reserved, the room is 9.
    const std::size_t room = kMaxErrors - (m_closingReserved ? 1 : 0);
    if (m_count >= room || m_outOfMemory || !Append(code, offset, otherInfo, message)) {
        return false;
    }
    // The error is recorded by now; false only tells the parser to stop, because this one took the
    // last free place or is fatal. With a room of 9, the ninth error is kept and returns false.
    return m_count < room && Describe(code).severity != 'F';
}

bool ErrorList::ReserveClosing() {
    if (!m_closingReserved && m_count < kMaxErrors) {
        m_closingReserved = true;
    }
    // False when no place could be reserved or when the reserved one is the only one left.
    return m_closingReserved && m_count + 1 < kMaxErrors;
}

void ErrorList::AddClosing(SyntaxError code, std::size_t offset, std::string_view otherInfo) {
    if (m_closingReserved && !m_outOfMemory) {
        // The reservation is spent first, so a second call adds nothing.
        m_closingReserved = false;
        Append(code, offset, otherInfo, {});
    }
}

ParseError* ErrorList::Release() {
    ParseError* head = m_head;
    m_head = nullptr;
    m_last = nullptr;
    return head;
}
