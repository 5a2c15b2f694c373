/*
 * Takes a text through the token interface of the parser: it loads the component, parses to a
 * token chain, generates text from the chain, and copies errors and text into a ParsedText.
 * Everything the component returned is freed before the block count is compared with the one taken
 * at the start, so a leak fails the calling test.
 */
#include "ParsedText.h"

#include <gtest/gtest.h>

#include <cstring>

#include "components/TaskMemory.h"
#include "parser/ErrorTrace.h"
#include "parser/ParserSession.h"
#include "parser/TokenChain.h"

namespace {

template <std::size_t Size>
std::string Field(const char (&field)[Size]) {
    // The bounded length keeps a field without a terminator from being read past its array.
    EXPECT_LT(strnlen(field, Size), Size) << "field not zero-terminated";
    return std::string(field, strnlen(field, Size));
}

void Collect(ParseError* errors, ParsedText& parsed) {
    for (const ParseError* error = errors; error != nullptr; error = error->next) {
        parsed.errors.push_back({error->result, error->errorCode, error->severity, error->type,
                                 Field(error->errorMessage), Field(error->otherInfo), Field(error->currentBuffer),
                                 Field(error->errorLocation)});
    }
    // Freed only now that every field has been copied into a string.
    FreeErrorList(&errors);
}

}  // namespace

ParsedText Parse(std::string_view text, std::uint32_t mode2) {
    ParsedText parsed;
    const std::size_t blocksBefore = CoTaskMemBlocksInUse();
    EXPECT_EQ(CreateParser(), S_OK);
    IOfxParser* parser = LoadedParser();
    if (parser == nullptr) {
        return parsed;
    }
    TokenList* tokens = nullptr;
    ParseError* errors = nullptr;
    parsed.parseResult =
        parser->ParseText(text.data(), static_cast<std::uint32_t>(text.size()), &tokens, &errors, 1, mode2);
    Collect(errors, parsed);
    // A failed parse must list an error and give no tokens; a successful one the reverse.
    EXPECT_EQ(FAILED(parsed.parseResult), !parsed.errors.empty());
    EXPECT_EQ(tokens == nullptr, FAILED(parsed.parseResult));
    if (tokens != nullptr) {
        char* output = nullptr;
        std::uint32_t count = 0;
        EXPECT_EQ(parser->GenerateText(&output, &count, tokens, &errors, 0), S_OK);
        Collect(errors, parsed);
        if (output != nullptr) {
            parsed.generated = output;
            EXPECT_EQ(count, parsed.generated.size());
        }
        CoTaskMemFree(output);
        FreeTokenChain(tokens->first);
    }
    ReleaseParser();
    EXPECT_EQ(CoTaskMemBlocksInUse(), blocksBefore) << "task-allocator blocks left over";
    return parsed;
}
