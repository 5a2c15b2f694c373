#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "components/Unknown.h"

// The OFX parser component's interface: syntax checking of an OFX text and
// regeneration of the text from its tokens. Every error node, token node,
// token data block and generated text comes from the task allocator and is
// freed by the caller with CoTaskMemFree.

// One error found by ParseText or GenerateText, in a list linked by next.
// Every text is zero-terminated within its field.
struct ParseError {
    ParseError* next;
    HRESULT result;
    std::int32_t errorCode;
    char severity;  // letter, 0 for none
    char type;      // letter, 0 for none
    char errorMessage[128];
    char otherInfo[512];
    char currentBuffer[258];
    char errorLocation[64];  // "line N, column M", both from 1, the column in bytes
};

// The field order and sizes are part of the interface: each field follows
// the one before without padding, the first after the link.
static_assert(offsetof(ParseError, result) == sizeof(void*));
static_assert(offsetof(ParseError, errorCode) == offsetof(ParseError, result) + 4);
static_assert(offsetof(ParseError, severity) == offsetof(ParseError, result) + 8);
static_assert(offsetof(ParseError, type) == offsetof(ParseError, result) + 9);
static_assert(offsetof(ParseError, errorMessage) == offsetof(ParseError, result) + 10);
static_assert(offsetof(ParseError, otherInfo) == offsetof(ParseError, result) + 138);
static_assert(offsetof(ParseError, currentBuffer) == offsetof(ParseError, result) + 650);
static_assert(offsetof(ParseError, errorLocation) == offsetof(ParseError, result) + 908);

// One token of a parsed text; the layout of its data is the component's own.
struct TokenNode {
    TokenNode* next;
    void* tokenData;
};

// The header of a token chain. It belongs to the component that returned it
// (it is not freed by the caller) and stays valid until that component parses
// again or is released; the nodes and their data belong to the caller.
struct TokenList {
    TokenNode* first;
};

// The most errors one parse reports; the parse stops at the last of them.
inline constexpr std::uint32_t kParserErrorLimit = 100;

// Bits of ParseText's and ParseTextToSink's mode2.
inline constexpr std::uint32_t kParseGoOn = 1;
// The text is a whole file: what stands before its first "<" is the file's
// header (named in messages, not parsed), and error locations count lines
// and columns from the text's first byte, as an editor shows them. Without
// it the text is taken to start at its first "<".
inline constexpr std::uint32_t kParseWholeFile = 2;

class IOfxParser : public IUnknown {
public:
    // Parses length bytes of text (an OFX text from its first "<" on, or a
    // whole file with mode2 kParseWholeFile). On success stores the token
    // chain in *tokens and null in *errors; on failure stores null in *tokens
    // and the error list in *errors.
    // mode1 1: build the token chain (0: check only, no tokens).
    // mode2 kParseGoOn: go on after an error, up to kParserErrorLimit errors
    // (without it: stop at the first); kParseWholeFile: see there.
    virtual HRESULT ParseText(const char* text, std::uint32_t length, TokenList** tokens, ParseError** errors,
                              std::uint32_t mode1, std::uint32_t mode2) = 0;

    // Regenerates the text of a token chain returned by this object's last
    // ParseText: *output receives the zero-terminated text (null on failure),
    // *count its length in bytes, *errors the error list on failure. mode 0
    // is the canonical layout, the only one there is.
    virtual HRESULT GenerateText(char** output, std::uint32_t* count, TokenList* tokens, ParseError** errors,
                                 std::uint32_t mode) = 0;

protected:
    ~IOfxParser() = default;
};

// Takes a text piece by piece, in order, for a call that produces it.
class IOfxTextSink {
public:
    // Takes count bytes. A failure ends the call that writes to the sink,
    // which then returns this result.
    virtual HRESULT Write(const char* bytes, std::uint32_t count) = 0;

protected:
    ~IOfxTextSink() = default;
};

// The parser's one-pass interface, asked for with QueryInterface, for a
// caller that wants only the regenerated text, as the lines of a file.
class IOfxStreamParser : public IUnknown {
public:
    // Checks length bytes of text as ParseText does with mode1 0 and mode2
    // as there, and while no error has been found writes the regenerated
    // text to sink: the text GenerateText would give, each line feed written
    // as carriage return and line feed. No token chain is built. S_OK when
    // the text is clean and all of it was written; on errors E_FAIL (or
    // E_OUTOFMEMORY) with the error list in *errors, the sink having had a
    // part of the text at most; when the sink fails, its result, with no
    // error list. stop, when not null, is read (relaxed) every few thousand
    // tokens: once it is true the call ends with E_ABORT and no error list,
    // the sink having had a part of the text at most. A null sink: the text
    // is checked only, with the same results and errors, and nothing is
    // regenerated.
    virtual HRESULT ParseTextToSink(const char* text, std::uint32_t length, IOfxTextSink* sink, ParseError** errors,
                                    std::uint32_t mode2, const std::atomic<bool>* stop) = 0;

protected:
    ~IOfxStreamParser() = default;
};

// {4F2A9C61-7B3E-4D58-A1C4-93E0B6D27F15}: the OFX syntax parser. Its library
// file is InprocServerFileName(CLSID_OfxParser).
inline constexpr GUID CLSID_OfxParser = {0x4F2A9C61, 0x7B3E, 0x4D58, {0xA1, 0xC4, 0x93, 0xE0, 0xB6, 0xD2, 0x7F, 0x15}};
// {9B7D3E20-1C6A-4F8B-B2E5-60D4A8C31E97}
inline constexpr GUID IID_IOfxParser = {0x9B7D3E20, 0x1C6A, 0x4F8B, {0xB2, 0xE5, 0x60, 0xD4, 0xA8, 0xC3, 0x1E, 0x97}};
// {C3E85A17-2F64-4B09-9D7A-51B0E4F6A823}
inline constexpr GUID IID_IOfxStreamParser = {
    0xC3E85A17, 0x2F64, 0x4B09, {0x9D, 0x7A, 0x51, 0xB0, 0xE4, 0xF6, 0xA8, 0x23}};
