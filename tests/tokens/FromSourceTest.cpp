#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "LineShapedText.h"
#include "support/ReferenceTokens.h"
#include "tokens/TokenList.h"

namespace fs = std::filesystem;

namespace {

// The list made straight from a source must be the plain tokenizer's list of
// the plainly normalised text: the same tokens, and the same answers to
// every search.
void ExpectSameAsNormalised(const std::string& source, const std::vector<std::string>& patterns) {
    std::string normalised = source;
    NormalizeSource(normalised);
    const CTokenList expected = SplitTokens(normalised, "\r\n");
    const CTokenList direct = CTokenList::FromSource(source);
    ASSERT_EQ(direct.m_nCount, expected.m_nCount) << source;
    for (std::int32_t i = 0; i < expected.m_nCount; ++i) {
        ASSERT_EQ(direct.TokenView(i), expected.TokenView(i)) << source;
    }
    for (const std::string& pattern : patterns) {
        EXPECT_EQ(direct.FindToken(pattern, 0, -1), expected.FindToken(pattern, 0, -1)) << pattern << " in " << source;
        std::string directValue;
        std::string expectedValue;
        EXPECT_EQ(direct.GetElementValue(pattern, directValue), expected.GetElementValue(pattern, expectedValue));
        EXPECT_EQ(directValue, expectedValue) << pattern << " in " << source;
    }
    // Made over a text it does not own, the list is the same and the text is
    // left as it was, a line that needs its "<" moved made in a copy.
    const std::string before = source;
    const CTokenList viewing = CTokenList::FromSource(std::string_view(source), [](CTokenList&, bool) {});
    ASSERT_EQ(viewing.m_nCount, expected.m_nCount) << source;
    for (std::int32_t i = 0; i < expected.m_nCount; ++i) {
        ASSERT_EQ(viewing.TokenView(i), expected.TokenView(i)) << source;
    }
    EXPECT_EQ(source, before);
}

TEST(TokenListFromSource, MatchesTheNormalisedTextOnEveryShapeOfLine) {
    const std::vector<std::string> patterns = {"<A>", "</A>", "<AB>", "<B>", "<", ">", "A", ""};
    const std::vector<std::string> sources = {
        "",
        "<OFX>",
        "no tag at all",
        "<OFX>\n  <A>\n\t<B>0  </A>\r\n</OFX>\r\n\x1a",
        "<OFX><A>1<B>2</OFX>",
        "<OFX><MEMO>one\r\ntwo  \r\n<A>",
        "<OFX><A>  Bob  <B>",
        "<OFX><<A>1<B>",
        "<OFX><A>1<   <B>",
        "<OFX>< A>1<\n\tB>2< </A>",
        "<OFX><A>1</OFX>  trailing",
        "<OFX><A>1<B",
        "<OFX><A>a < b<B>",
        "<OFX><A>x\r\n\r\n y \n<B>",
    };
    for (const std::string& source : sources) {
        ExpectSameAsNormalised(source, patterns);
    }
    // Texts of the bytes that matter, in every mix, short and long enough for
    // the searches that take many bytes at a time.
    std::mt19937 random(7);
    const std::string alphabet = "<>/AB \t\r\n     ";
    for (int i = 0; i < 3000; ++i) {
        std::string source;
        const int length = static_cast<int>(random() % (i % 2 == 0 ? 30 : 200));
        for (int at = 0; at < length; ++at) {
            source += alphabet[random() % alphabet.size()];
        }
        ExpectSameAsNormalised(source, patterns);
    }
}

// Texts of many lines shaped like a statement's, of every size up to some
// blocks of the searches that look at 64 bytes at a time, so that lines of
// every shape meet every border of those blocks and the text's end.
TEST(TokenListFromSource, MatchesTheNormalisedTextOnLineShapedTexts) {
    const std::vector<std::string> patterns = {"<A>", "</A>", "<AB>", "<", ">", "A", ""};
    std::mt19937 random(5);
    for (int i = 0; i < 2000; ++i) {
        ExpectSameAsNormalised(LineShapedText(random, 1 + i % 40), patterns);
    }
}

TEST(TokenListFromSource, MatchesTheNormalisedTextOfEveryCorpusFile) {
    if (!fs::is_directory(OFX_CORPUS_DIR)) {
        GTEST_SKIP() << "no corpus at " << OFX_CORPUS_DIR;
    }
    const std::vector<std::string> patterns = {"<STMTTRN>", "</STMTTRN>", "<TRNAMT>", "<FITID>", "<BUYSTOCK>",
                                               "<SECID>",   "<UNIQUEID>", "<NAME>",   "</OFX>"};
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(OFX_CORPUS_DIR)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream file(entry.path(), std::ios::binary);
        std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::size_t open = source.find('<');
        ExpectSameAsNormalised(open == std::string::npos ? std::string() : source.substr(open), patterns);
    }
}

}  // namespace
