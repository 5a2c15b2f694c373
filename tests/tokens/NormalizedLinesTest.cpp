/*
 * Checks the lines that NormalizedLines::ForEach finds in an untouched source against the text
 * NormalizeSource makes by rewriting it. NormalizeSource is first held to a table of examples,
 * since the random tests take its result as the truth. LinesOf then joins the pieces ForEach
 * reports back into one text, checking each reported shape on the way, and the random tests
 * compare the two texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "LineShapedText.h"
#include "support/ReferenceTokens.h"
#include "tokens/NormalizedLines.h"

namespace {

struct Case {
    const char* name;
    std::string input;
    std::string expected;
};

// The rule itself, in the plain normaliser the token list is checked against.
class NormalizeSourceCases : public testing::TestWithParam<Case> {};

TEST_P(NormalizeSourceCases, RewritesEveryTagOntoItsOwnLine) {
    std::string text = GetParam().input;
    NormalizeSource(text);
    EXPECT_EQ(text, GetParam().expected);
}

// A comment is left out and does not count as a piece: the root after it is still the one dropped,
// and a line before a comment at the end keeps its text and line break. Instructions and
// declarations count as pieces before the root, so the first of them is dropped in the root's
// place and the root stays; in the body an instruction is left out.
INSTANTIATE_TEST_SUITE_P(
    Table, NormalizeSourceCases,
    testing::Values(Case{"WorkedExample", "<OFX>\n  <SONRS>\n\t<CODE>0  </SONRS>\r\n</OFX>\r\n\x1a",
                         "<SONRS>\r\n<CODE>0\r\n</SONRS>\r\n</OFX>"},
                    Case{"Empty", "", ""}, Case{"SingleTag", "<OFX>", ""},
                    Case{"NoTagOpen", "just some text > here", ""},
                    Case{"OneLineFile", "<OFX><A>1<B>2</OFX>", "<A>1\r\n<B>2\r\n</OFX>"},
                    Case{"ValueKeepsInnerLineBreak", "<OFX><MEMO>one\r\ntwo  \r\n<X>", "<MEMO>one\r\ntwo\r\n<X>"},
                    Case{"BlankAfterTagStays", "<OFX><NAME>  Bob  <X>", "<NAME>  Bob\r\n<X>"},
                    Case{"DoubleOpenActsAsOne", "<OFX><<A>1<X>", "<A>1\r\n<X>"},
                    Case{"OpenFollowedByBlanksOnly", "<OFX><A>1<   <X>", "<A>1\r\n<\r\n<X>"},
                    Case{"TextAfterLastCloseDropped", "<OFX><A>1</OFX>  trailing", "<A>1\r\n</OFX>"},
                    Case{"LastPieceWithoutCloseDropped", "<OFX><A>1<B", "<A>1\r\n"},
                    Case{"StrayOpenInValue", "<OFX><MEMO>a < b<X>", "<MEMO>a\r\n<b\r\n<X>"},
                    Case{"BareFragmentLosesFirstTag", "<STMTTRN><TRNAMT>5</STMTTRN>", "<TRNAMT>5\r\n</STMTTRN>"},
                    Case{"CommentedAggregateSkipped", "<OFX><A>1\n<!-- <BUYSTOCK><FITID>7</BUYSTOCK> -->\n<B>2</OFX>",
                         "<A>1\r\n<B>2\r\n</OFX>"},
                    Case{"TextAfterCommentGoesWithIt", "<OFX><A>1<!--c-->tail<B>2</OFX>", "<A>1\r\n<B>2\r\n</OFX>"},
                    Case{"CommentWithoutEndIsItsPieceOnly", "<OFX><A>1<!-- open<B>2</OFX>", "<A>1\r\n<B>2\r\n</OFX>"},
                    Case{"CommentBeforeTheRoot", "<!-- made by hand --><OFX><A>1</OFX>", "<A>1\r\n</OFX>"},
                    Case{"CommentAtTheEnd", "<OFX><A>1</OFX>x<!-- end -->", "<A>1\r\n</OFX>x\r\n"},
                    Case{"DashesAloneAreNoComment", "<OFX><!-x-><!->", "<!-x->\r\n<!->"},
                    Case{"InstructionsBeforeTheRootStay", "<?xml version=\"1.0\"?>\n<?OFX V=\"2\"?>\n<OFX><A>1</OFX>",
                         "<?OFX V=\"2\"?>\r\n<OFX>\r\n<A>1\r\n</OFX>"},
                    Case{"InstructionInTheBodySkipped", "<OFX><A>1<?pi x?>\n<B>2</OFX>", "<A>1\r\n<B>2\r\n</OFX>"},
                    Case{"DeclarationBeforeTheRootStays", "<?xml?><!DOCTYPE x><?OFX?><OFX><?pi?></OFX>",
                         "<!DOCTYPE x>\r\n<?OFX?>\r\n<OFX>\r\n</OFX>"}),
    [](const testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

// The normalised text as NormalizedLines::ForEach finds its lines in the
// source, each line's shape checked on the way.
std::string LinesOf(const std::string& text) {
    std::string lines;
    // The pieces come without their "<" and line break, so both are put back here.
    NormalizedLines::ForEach(text, [&lines](std::string_view piece, const ByteScan::LineShape& shape, bool last) {
        // Without a break find_first_of gives npos, which the minimum turns into the piece's size,
        // the value the shape is to hold then.
        const std::size_t lineBreak = std::min(piece.find_first_of("\r\n"), piece.size());
        EXPECT_EQ(shape.lineBreak, lineBreak) << piece;
        // Only the part before the break is searched: "MEMO>one\r\ntwo" has its break at 8 and its
        // closing at 4, while a ">" in the second line would not count.
        EXPECT_EQ(shape.firstClosing, piece.substr(0, lineBreak).find('>')) << piece;
        lines.append("<").append(piece);
        // The line marked as last ends at its ">" with no break after it. A text can also end
        // without such a line: "<OFX><A>1<B" is to give "<A>1" and its line break.
        if (!last) {
            lines.append("\r\n");
        }
    });
    return lines;
}

// Takes a copy, because NormalizeSource changes its argument and the caller still needs the source
// for LinesOf and the message.
std::string PlainlyNormalised(std::string text) {
    NormalizeSource(text);
    return text;
}

// Long runs of white space and long values, so that the searches that take
// many bytes at a time meet every border.
TEST(NormalizedLines, MatchThePlainRuleOnRandomTexts) {
    std::mt19937 random(3);
    // Strings and not single bytes, so that whole comment and instruction marks come up often; the
    // lone "-" and "!" add near misses. Entries listed more than once are drawn more often, blanks
    // above all.
    const std::vector<std::string> alphabet = {"<", "<", ">", "/", "A", "B", " ",    "\t",  "\r", "\n", "\v", "\f", " ",
                                               " ", " ", " ", " ", " ", "x", "<!--", "-->", "-",  "<?", "?>", "!"};
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        // Counts entries and not bytes, so a text can be longer than this.
        const int length = static_cast<int>(random() % 200);
        for (int at = 0; at < length; ++at) {
            text += alphabet[random() % alphabet.size()];
        }
        ASSERT_EQ(LinesOf(text), PlainlyNormalised(text)) << text;
    }
}

// Texts shaped like a statement's, long enough that the lines found through
// masks of 64 bytes at a time meet every border of those blocks.
TEST(NormalizedLines, MatchThePlainRuleOnLineShapedTexts) {
    std::mt19937 random(9);
    for (int i = 0; i < 2000; ++i) {
        // These texts also hold comments, some without an end, instructions and declarations among
        // the ordinary lines.
        const std::string text = LineShapedText(random, 1 + i % 40);
        ASSERT_EQ(LinesOf(text), PlainlyNormalised(text)) << text;
    }
}

}  // namespace
