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

    // Records an error; false when no more can be recorded (the list is
    // full or memory ran out), so the parse stops.
    bool Add(SyntaxError code, std::size_t offset, std::string_view otherInfo);

    bool Empty() const { return m_head == nullptr; }
    bool OutOfMemory() const { return m_outOfMemory; }
    // "line N, column M" of an offset, for other information texts.
    std::string LocationText(std::size_t offset);
    // Hands the list over to the caller.
    ParseError* Release();

private:
    TextLocator m_locator;
    ParseError* m_head = nullptr;
    ParseError* m_last = nullptr;
    std::size_t m_count = 0;
    bool m_outOfMemory = false;
};

// Copies text into a field of the given size, cut to fit, zero-terminated.
void CopyCut(char* field, std::size_t fieldSize, std::string_view text);

// A single error without a place in a text (the generation errors).
ParseError* NewPlainError(SyntaxError code, std::string_view otherInfo);
