/*
 * Turns the parser's linked error nodes into trace text for a file and into plain values for
 * callers. WriteErrorTrace walks the list, formats each node with bare line feeds, converts the
 * whole text to CR LF in one pass and then replaces the file. DescribeParseError reads a single
 * node by itself and recovers the line and column from its location text. Neither changes the
 * nodes; they stay allocated until FreeErrorList is called.
 */
#include "parser/ErrorTrace.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "components/TaskMemory.h"
#include "io/ReplaceFile.h"

namespace {

// A text field of a node up to its terminator, or up to the field's end
// when a component left it unterminated.
template <std::size_t Size>
std::string FieldText(const char (&field)[Size]) {
    return std::string(field, strnlen(field, Size));
}

void AppendLine(std::string& trace, const char* label, const std::string& value) {
    trace += label;
    trace += value;
    trace += '\n';
}

// One entry: the labels padded so that their "=" stands in the fifteenth
// column, except the last two.
void AppendEntry(std::string& trace, const ParseError& error) {
    AppendLine(trace, "HRESULT       = ", std::to_string(error.result));
    AppendLine(trace, "Error Code    = ", std::to_string(error.errorCode));
    // A zero letter means none was given, so its line is left out rather than written with a zero
    // byte in it.
    if (error.severity != '\0') {
        AppendLine(trace, "Severity      = ", std::string(1, error.severity));
    }
    if (error.type != '\0') {
        AppendLine(trace, "Type          = ", std::string(1, error.type));
    }
    const std::pair<const char*, std::string> texts[] = {
        {"Error Message = ", FieldText(error.errorMessage)},
        {"Other Info    = ", FieldText(error.otherInfo)},
        {"Current Buffer = ", FieldText(error.currentBuffer)},
        {"Error Location = ", FieldText(error.errorLocation)},
    };
    for (const auto& [label, text] : texts) {
        if (!text.empty()) {
            AppendLine(trace, label, text);
        }
    }
    // The blank line ends the entry and separates it from the next.
    trace += '\n';
}

// Each line feed as carriage return and line feed.
std::string WithCrLf(const std::string& text) {
    std::string converted;
    // Room for one line feed in every eight bytes; text with more of them still converts, at the
    // cost of growing the string.
    converted.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        if (c == '\n') {
            converted += '\r';
        }
        converted += c;
    }
    return converted;
}

}  // namespace

ParserErrorEntry DescribeParseError(const ParseError& error) {
    ParserErrorEntry entry;
    entry.code = error.errorCode;
    entry.severity = error.severity;
    entry.type = error.type;
    entry.message = FieldText(error.errorMessage);
    entry.otherInfo = FieldText(error.otherInfo);
    const std::string location = FieldText(error.errorLocation);
    std::size_t line = 0;
    std::size_t column = 0;
    int used = 0;
    if (std::sscanf(location.c_str(), "line %zu, column %zu%n", &line, &column, &used) == 2 &&
        static_cast<std::size_t>(used) == location.size()) {
        entry.line = line;
        entry.column = column;
    }
    return entry;
}

HRESULT WriteErrorTrace(const ParseError* errors, const std::string& tr1Name, std::string& trace, mode_t sourceMode,
                        OutputRun* outputs) {
    trace.clear();
    try {
        std::string entries;
        for (const ParseError* error = errors; error != nullptr; error = error->next) {
            AppendEntry(entries, *error);
        }
        // Converting after all entries are joined also catches line feeds inside the fields.
        trace = WithCrLf(entries);
    } catch (const std::bad_alloc&) {
        // No partial trace is left behind, and the file is not touched.
        trace.clear();
        return E_OUTOFMEMORY;
    }
    if (tr1Name.empty()) {
        return S_OK;
    }
    const bool written = outputs != nullptr ? ReplaceFileWith(*outputs, tr1Name, trace, sourceMode)
                                            : ReplaceFileWith(tr1Name, trace, sourceMode);
    return written ? S_OK : E_FAIL;
}

void FreeErrorList(ParseError** head) {
    ParseError* error = *head;
    while (error != nullptr) {
        // The link is read before its node is freed.
        ParseError* next = error->next;
        CoTaskMemFree(error);
        error = next;
    }
    *head = nullptr;
}
