#pragma once

#include <cstddef>
#include <cstdint>

#include "parser/IOfxParser.h"

// The errors the component reports, with their codes, letters and messages.
enum class SyntaxError : std::int32_t {
    MalformedTag = 101,
    InvalidTagName = 102,
    CrossedEndTag = 103,
    StrayEndTag = 104,
    UnclosedAggregate = 105,
    TextOutsideRoot = 106,
    MissingRoot = 107,
    SecondRoot = 108,
    ElementNotClosed = 109,
    InvalidEntity = 110,
    MissingOfxInstruction = 111,
    MisplacedXmlDeclaration = 112,
    MisplacedText = 113,
    NestingTooDeep = 114,
    NameTooLong = 115,
    ValueTooLong = 116,
    ElementWithoutValue = 117,
    MoreElementsNotClosed = 118,
    ForeignTokenList = 201,
    UnknownGenerationMode = 202,
};

// Severity 'E' is an error the parse goes on after, 'F' one that stops it.
// Type 'M' markup, 'S' structure, 'D' document, 'C' character data,
// 'G' generation.
struct SyntaxErrorDescription {
    SyntaxError code;
    char severity;
    char type;
    const char* message;
};

inline constexpr std::uint32_t kMaxDepth = 128;
inline constexpr std::size_t kMaxNameLength = 1024;
inline constexpr std::size_t kMaxValueLength = std::size_t{1024} * 1024;
inline constexpr std::uint32_t kMaxErrors = kParserErrorLimit;

const SyntaxErrorDescription& Describe(SyntaxError code);
