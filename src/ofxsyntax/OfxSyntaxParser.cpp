/*
 * Implements the parser object over the syntax parser, with two ways through. ParseText checks a
 * text and can keep its tokens as a chain in this object, which GenerateText then writes out as
 * one block. ParseTextToSink instead passes the tokens to a stream while the text is being read,
 * keeps no chain and leaves that of an earlier ParseText alone. Both parses take the dialect from
 * the first tag on when the whole file is given, and hand error lists to the caller.
 */
#include "ofxsyntax/OfxSyntaxParser.h"

#include <limits>
#include <optional>
#include <string_view>

#include "ofxsyntax/CanonicalStream.h"
#include "ofxsyntax/CanonicalText.h"
#include "ofxsyntax/ErrorList.h"
#include "ofxsyntax/SyntaxParser.h"
#include "ofxsyntax/TokenChainBuilder.h"

namespace {

SyntaxParseOptions ParseOptions(std::string_view text, std::uint32_t mode2, const std::atomic<bool>* stop = nullptr) {
    // For a whole file the body starts at the first "<", so header lines before it are not parsed
    // as body text; without any "<" it starts at 0.
    return {(mode2 & kParseGoOn) != 0, (mode2 & kParseWholeFile) != 0 ? FindBodyStart(text) : 0, stop};
}

}  // namespace

HRESULT OfxSyntaxParser::QueryInterface(const GUID& iid, void** object) {
    if (object == nullptr) {
        return E_FAIL;
    }
    // IUnknown is answered through the same base each time, so that callers can compare its
    // pointers to tell whether two interfaces belong to one object.
    if (iid == IID_IUnknown || iid == IID_IOfxParser) {
        *object = static_cast<IOfxParser*>(this);
        AddRef();
        return S_OK;
    }
    if (iid == IID_IOfxStreamParser) {
        *object = static_cast<IOfxStreamParser*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t OfxSyntaxParser::AddRef() { return ++m_references; }

std::uint32_t OfxSyntaxParser::Release() {
    // The count is kept in a local because the members are gone once the object has deleted
    // itself.
    const std::uint32_t left = --m_references;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT OfxSyntaxParser::ParseText(const char* text, std::uint32_t length, TokenList** tokens, ParseError** errors,
                                   std::uint32_t mode1, std::uint32_t mode2) {
    if (tokens == nullptr || errors == nullptr || (text == nullptr && length != 0)) {
        return E_FAIL;
    }
    *tokens = nullptr;
    *errors = nullptr;
    const std::string_view source(text == nullptr ? "" : text, length);
    // Only the lowest bit of mode1 counts. Without it the text is checked and the caller gets a
    // null token list, even on success.
    const bool buildTokens = (mode1 & 1) != 0;
    const SyntaxParseOptions options = ParseOptions(source, mode2);
    m_tokens.dialect = DetectDialect(source.substr(options.bodyStart));
    TokenChainBuilder chain(m_tokens.list);
    ErrorList found(source);
    const SyntaxParseOutcome outcome =
        ParseOfxSyntax(source, m_tokens.dialect, options, found, buildTokens ? &chain : nullptr);
    // A failed parse leaves no partial chain. The errors found so far are handed over even when
    // memory ran out, so the list can be set with either result.
    if (outcome != SyntaxParseOutcome::Clean) {
        chain.FreeAll();
        *errors = found.Release();
        return outcome == SyntaxParseOutcome::Faulty ? E_FAIL : E_OUTOFMEMORY;
    }
    if (buildTokens) {
        *tokens = &m_tokens.list;
    }
    return S_OK;
}

HRESULT OfxSyntaxParser::GenerateText(char** output, std::uint32_t* count, TokenList* tokens, ParseError** errors,
                                      std::uint32_t mode) {
    if (output == nullptr || count == nullptr || errors == nullptr) {
        return E_FAIL;
    }
    *output = nullptr;
    *count = 0;
    *errors = nullptr;
    // The list is recognised by its address, that of the header inside this object, so a copy of
    // the header or a list from another parser object is refused.
    if (tokens != &m_tokens.list) {
        *errors = NewPlainError(SyntaxError::ForeignTokenList,
                                "GenerateText takes the token list of this "
                                "object's last successful ParseText");
        return E_FAIL;
    }
    if (mode != 0) {
        *errors = NewPlainError(SyntaxError::UnknownGenerationMode, "mode 0, the canonical layout, is the only one");
        return E_FAIL;
    }
    // The count is only 32 bits wide: a longer text is still written whole, but its count is given
    // as 4294967295.
    std::size_t length = 0;
    *output = GenerateCanonicalText(m_tokens, length);
    if (*output == nullptr) {
        return E_OUTOFMEMORY;
    }
    *count = length > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                                : static_cast<std::uint32_t>(length);
    return S_OK;
}

// Text can reach the sink before a later error is found, so what the sink holds is complete only
// when the result is S_OK.
HRESULT OfxSyntaxParser::ParseTextToSink(const char* text, std::uint32_t length, IOfxTextSink* sink,
                                         ParseError** errors, std::uint32_t mode2, const std::atomic<bool>* stop) {
    if (errors == nullptr || (text == nullptr && length != 0)) {
        return E_FAIL;
    }
    *errors = nullptr;
    const std::string_view source(text == nullptr ? "" : text, length);
    const SyntaxParseOptions options = ParseOptions(source, mode2, stop);
    // Judged from the body start, since a file header before "<?xml" would otherwise make the text
    // read as SGML.
    const Dialect dialect = DetectDialect(source.substr(options.bodyStart));
    // Without a sink the text is checked only: nothing is regenerated.
    std::optional<CanonicalStream> stream;
    // The stream is built in place, as it cannot be copied, and its block is checked before any
    // parsing starts.
    if (sink != nullptr && !stream.emplace(*sink, dialect, source).Ready()) {
        return E_OUTOFMEMORY;
    }
    ErrorList found(source);
    switch (ParseOfxSyntax(source, dialect, options, found, stream ? &*stream : nullptr)) {
    // Finish writes what is still in the block, so a sink that fails on this last write fails the
    // call. The other outcomes skip it and drop the rest.
    case SyntaxParseOutcome::Clean: return stream ? stream->Finish() : S_OK;
    // Tokens are refused once the sink has failed, and its own error code is what the caller gets.
    case SyntaxParseOutcome::TokensRefused: return stream ? stream->Result() : E_OUTOFMEMORY;
    case SyntaxParseOutcome::Faulty: *errors = found.Release(); return E_FAIL;
    case SyntaxParseOutcome::Stopped: return E_ABORT;  // the errors found so far are freed with the list
    // Leaves the switch for the shared end below, which still hands over the errors recorded
    // before memory ran out.
    case SyntaxParseOutcome::OutOfMemory: break;
    }
    *errors = found.Release();
    return E_OUTOFMEMORY;
}
