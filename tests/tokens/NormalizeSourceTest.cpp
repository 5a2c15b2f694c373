/*
 * Checks NormalizeSource, which rewrites a text in place so that each tag starts a line. A table
 * of small inputs states the rule by example, and PlainlyNormalised states it again as slow,
 * simple code. The random tests then run both over the same text and want equal results, so a
 * change of the rule has to be made in the table and in PlainlyNormalised alike.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "LineShapedText.h"
#include "tokens/NormalizeSource.h"

namespace {

struct Case {
    const char* name;
    std::string input;
    std::string expected;
};

class NormalizeSourceCases : public testing::TestWithParam<Case> {};

TEST_P(NormalizeSourceCases, RewritesEveryTagOntoItsOwnLine) {
    std::string text = GetParam().input;
    NormalizeSource(text);
    EXPECT_EQ(text, GetParam().expected);
}

// The lambda at the end turns each row's name into the test's name, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, NormalizeSourceCases,
    testing::Values(
        Case{"WorkedExample", "<OFX>\n  <SONRS>\n\t<CODE>0  </SONRS>\r\n</OFX>\r\n\x1a",
             "<SONRS>\r\n<CODE>0\r\n</SONRS>\r\n</OFX>"},
        Case{"Empty", "", ""},
        Case{"SingleTag", "<OFX>", ""},
        Case{"NoTagOpen", "just some text > here", ""},
        Case{"OneLineFile", "<OFX><A>1<B>2</OFX>", "<A>1\r\n<B>2\r\n</OFX>"},
        Case{"ValueKeepsInnerLineBreak", "<OFX><MEMO>one\r\ntwo  \r\n<X>", "<MEMO>one\r\ntwo\r\n<X>"},
        Case{"BlankAfterTagStays", "<OFX><NAME>  Bob  <X>", "<NAME>  Bob\r\n<X>"},
        Case{"DoubleOpenActsAsOne", "<OFX><<A>1<X>", "<A>1\r\n<X>"},
        Case{"OpenFollowedByBlanksOnly", "<OFX><A>1<   <X>", "<A>1\r\n<\r\n<X>"},
        Case{"TextAfterLastCloseDropped", "<OFX><A>1</OFX>  trailing", "<A>1\r\n</OFX>"},
        Case{"LastPieceWithoutCloseDropped", "<OFX><A>1<B", "<A>1\r\n"},
        Case{"StrayOpenInValue", "<OFX><MEMO>a < b<X>", "<MEMO>a\r\n<b\r\n<X>"},
        Case{"BareFragmentLosesFirstTag", "<STMTTRN><TRNAMT>5</STMTTRN>", "<TRNAMT>5\r\n</STMTTRN>"}),
    [](const testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

// The rule written out plainly, byte by byte, to check the fast one against.
std::string PlainlyNormalised(const std::string& text) {
    // The range from \t to \r takes in \n, \v and \f as well.
    const auto white = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::vector<std::string> pieces;
    std::string piece;
    for (const char c : text) {
        if (c != '<') {
            piece += c;
        } else if (!piece.empty()) {
            // Only pieces that hold something are kept, which is why "<<" acts as one "<".
            pieces.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) {
        pieces.push_back(piece);
    }
    std::string result;
    // Starts at 1 because the first piece is dropped, be it the root tag or text before any tag:
    // "<OFX><A>1<B>2" leaves "A>1" and "B>2".
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        std::string trimmed = pieces[i];
        while (!trimmed.empty() && white(trimmed.back())) {
            trimmed.pop_back();
        }
        // Trimmed at the front too, so "< b" becomes "<b"; a piece of blanks alone leaves a bare
        // "<" on its line.
        while (!trimmed.empty() && white(trimmed.front())) {
            trimmed.erase(0, 1);
        }
        std::string line = "<" + trimmed + "\r\n";
        // The last line is cut after its last ">" and so loses its line break; without a ">" it
        // goes altogether.
        if (i + 1 == pieces.size()) {
            const std::size_t close = line.rfind('>');
            line = close == std::string::npos ? "" : line.substr(0, close + 1);
        }
        result += line;
    }
    return result;
}

// Long runs of white space and long values, so that the searches that take
// many bytes at a time meet every border.
TEST(NormalizeSource, MatchesThePlainRuleOnRandomTexts) {
    std::mt19937 random(3);
    const std::string alphabet = "<<>/AB \t\r\n\v\f      x";
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        const int length = static_cast<int>(random() % 200);
        for (int at = 0; at < length; ++at) {
            text += alphabet[random() % alphabet.size()];
        }
        std::string normalised = text;
        NormalizeSource(normalised);
        ASSERT_EQ(normalised, PlainlyNormalised(text)) << text;
    }
}

// Texts shaped like a statement's, long enough that the lines found through
// masks of 64 bytes at a time meet every border of those blocks.
TEST(NormalizeSource, MatchesThePlainRuleOnLineShapedTexts) {
    std::mt19937 random(9);
    for (int i = 0; i < 2000; ++i) {
        // The texts have 1 to 40 lines, each number coming up fifty times.
        const std::string text = LineShapedText(random, 1 + i % 40);
        std::string normalised = text;
        NormalizeSource(normalised);
        ASSERT_EQ(normalised, PlainlyNormalised(text)) << text;
    }
}

}  // namespace
