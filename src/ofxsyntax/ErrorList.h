#pragma once

#include <cstddef>
#include <string_view>

#include "ofxsyntax/SyntaxErrors.h"
#include "ofxsyntax/TextLocator.h"
#include "parser/IOfxParser.h"

// The error list of one parse: ParseError nodes from the task allocator,
// in the order found, each placed at a byte offset of the parsed text.
class ErrorList {
public:
    explicit ErrorList(std::string_view text);
    ErrorList(const ErrorList&) = delete;
    ErrorList& operator=(const ErrorList&) = delete;
    ~ErrorList();

    // Records an error, with message in place of the code's own when it is
    // not empty; false when no more can be recorded (the list is full or
    // memory ran out), so the parse stops.
    bool Add(SyntaxError code, std::size_t offset, std::string_view otherInfo, std::string_view message = {});
    // Keeps one place at the end of the list for a closing entry, added by
    // AddClosing however full the list gets; false when the list is then
    // full, so the parse stops.
    bool ReserveClosing();
    // Records the closing entry in its reserved place.
    void AddClosing(SyntaxError code, std::size_t offset, std::string_view otherInfo);
    // The error recorded last, null when none is; its other information may
    // be rewritten while the list is held.
    ParseError* Last() { return m_last; }

    bool Empty() const { return m_head == nullptr; }
    bool OutOfMemory() const { return m_outOfMemory; }
    // "line N, column M" of an offset, for other information texts.
    std::string LocationText(std::size_t offset);
    // The line of an offset, from 1.
    std::size_t Line(std::size_t offset) { return m_locator.Locate(offset).line; }
    // Hands the list over to the caller.
    ParseError* Release();

private:
    // Records an error whatever the count.
    bool Append(SyntaxError code, std::size_t offset, std::string_view otherInfo, std::string_view message);

    TextLocator m_locator;
    ParseError* m_head = nullptr;
    ParseError* m_last = nullptr;
    std::size_t m_count = 0;
    bool m_closingReserved = false;
    bool m_outOfMemory = false;
};

// Copies text into a field of the given size, cut to fit, zero-terminated.
void CopyCut(char* field, std::size_t fieldSize, std::string_view text);

// A single error without a place in a text (the generation errors).
ParseError* NewPlainError(SyntaxError code, std::string_view otherInfo);
