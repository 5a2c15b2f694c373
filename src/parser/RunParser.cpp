#include "parser/RunParser.h"

#include <cstring>

#include "components/TaskMemory.h"
#include "parser/ErrorTrace.h"
#include "parser/ParserSession.h"
#include "parser/TokenChain.h"

namespace {

constexpr std::uint32_t kBuildTokens = 1;
constexpr std::uint32_t kGoOnAfterErrors = 1;
constexpr std::uint32_t kCanonicalLayout = 0;

}  // namespace

HRESULT RunParser(const std::string& path, const std::string& or1Name, const std::string& tr1Name,
                  OwnedText& errorText) {
    errorText.reset();
    IOfxParser* parser = LoadedParser();
    if (parser == nullptr) {
        return E_FAIL;
    }
    OwnedText source;
    HRESULT result = LoadFileText(path, source, true);
    if (FAILED(result)) {
        return result;
    }
    TokenList* tokens = nullptr;
    ParseError* errors = nullptr;
    result = parser->ParseText(source.get(), static_cast<std::uint32_t>(std::strlen(source.get())), &tokens,
                               &errors, kBuildTokens, kGoOnAfterErrors);
    if (FAILED(result)) {
        WriteErrorTrace(errors, tr1Name, errorText);
    }
    FreeErrorList(&errors);
    source.reset();

    char* output = nullptr;
    if (SUCCEEDED(result)) {
        std::uint32_t count = 0;
        result = parser->GenerateText(&output, &count, tokens, &errors, kCanonicalLayout);
        if (FAILED(result)) {
            WriteErrorTrace(errors, tr1Name, errorText);
        }
        FreeErrorList(&errors);
        if (output != nullptr) {
            result = WriteTextFile(or1Name, output);
        }
    }
    CoTaskMemFree(output);
    if (tokens != nullptr) {
        FreeTokenChain(tokens->first);
    }
    return result;
}
