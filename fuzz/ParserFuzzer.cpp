// The parser component on any bytes, loaded through the component layer as
// every run loads it: parse; when the text passes, regenerate it and parse
// the regenerated text, which must pass as well and regenerate to itself.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "components/TaskMemory.h"
#include "parser/ErrorTrace.h"
#include "parser/ParserSession.h"
#include "parser/TokenChain.h"

namespace {

constexpr std::uint32_t kBuildTokens = 1;
// As the runs hand it a file: whole, its header before the first "<".
constexpr std::uint32_t kParseMode = kParseGoOn | kParseWholeFile;
constexpr std::uint32_t kCanonicalLayout = 0;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "parser_fuzzer: %s\n", what);
    std::abort();
}

// Parses text; on success returns its regenerated text (empty when the
// parse failed). Every node and text the component hands out is freed here.
bool ParseAndRegenerate(const std::string& text, std::string& regenerated) {
    IOfxParser* parser = LoadedParser();
    TokenList* tokens = nullptr;
    ParseError* errors = nullptr;
    HRESULT result = parser->ParseText(text.c_str(), static_cast<std::uint32_t>(text.size()), &tokens, &errors,
                                       kBuildTokens, kParseMode);
    FreeErrorList(&errors);
    if (FAILED(result)) {
        if (tokens != nullptr) {
            Fail("a failed parse returned tokens");
        }
        return false;
    }
    char* output = nullptr;
    std::uint32_t count = 0;
    result = parser->GenerateText(&output, &count, tokens, &errors, kCanonicalLayout);
    FreeErrorList(&errors);
    if (tokens != nullptr) {
        FreeTokenChain(tokens->first);
    }
    if (FAILED(result) || output == nullptr) {
        CoTaskMemFree(output);
        Fail("a text that passed could not be regenerated");
    }
    if (std::strlen(output) != count) {
        Fail("the regenerated text's length is not its count");
    }
    regenerated.assign(output, count);
    CoTaskMemFree(output);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (FAILED(CreateParser())) {
        Fail("the parser component could not be loaded");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The runs hand the component a zero-terminated text: it ends at the
    // first NUL byte.
    const char* bytes = reinterpret_cast<const char*>(data);
    const std::string text(bytes, strnlen(bytes, size));
    std::string once;
    if (!ParseAndRegenerate(text, once)) {
        return 0;
    }
    std::string twice;
    if (!ParseAndRegenerate(once, twice)) {
        Fail("the component refused its own regenerated text");
    }
    if (twice != once) {
        Fail("regenerating the regenerated text changed it");
    }
    return 0;
}
