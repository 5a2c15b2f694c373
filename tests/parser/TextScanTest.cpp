/*
 * Runs the four byte searches of TextScan over small pieces of text and compares the offsets or
 * the answer they return. Each piece is embedded by Placed between a run of 'Q' and a tail, and
 * the search starts at the piece. The tables give results counted from the start of the piece, so
 * each loop adds the offset before it compares. The tail's filler is picked per suite to catch a
 * search that stops too early or reads on too far.
 */
#include <gtest/gtest.h>

#include <string>

#include "ofxsyntax/TextScan.h"

// The parser's byte searches read 16 bytes at a time while that many are
// left and byte by byte after that: each case is run with the piece it
// searches at every offset across two blocks and with every short tail after
// it, so both ways and every place a block can end are met.

namespace {

// Offsets 0 to 32: two blocks of 16 and one byte more.
constexpr std::size_t kOffsets = 33;
// Tails of 0 to 17 bytes: from a piece that ends the text to one followed by more than a whole
// block. With the offsets that makes 33 * 18 = 594 runs per row.
constexpr std::size_t kTails = 18;

// 'Q' is neither white space, "<" nor "&", so the bytes before the piece add no match of their
// own.
std::string Placed(std::size_t offset, const std::string& piece, std::size_t tail, char filler) {
    return std::string(offset, 'Q') + piece + std::string(tail, filler);
}

// Used by the white space and the name suites alike; expected is the number of bytes skipped from
// the start of the piece.
struct SkipCase {
    const char* name;
    std::string piece;  // searched from its start
    std::size_t expected;
    char tailFiller;  // what follows the piece
};

void PrintTo(const SkipCase& row, std::ostream* out) { *out << row.name; }

class SkipWhiteSpaceCases : public testing::TestWithParam<SkipCase> {};

TEST_P(SkipWhiteSpaceCases, StopsAtTheFirstOtherByte) {
    const SkipCase& row = GetParam();
    for (std::size_t offset = 0; offset < kOffsets; ++offset) {
        for (std::size_t tail = 0; tail < kTails; ++tail) {
            const std::string text = Placed(offset, row.piece, tail, row.tailFiller);
            std::size_t expected = offset + row.expected;
            // When the whole piece is skipped and the tail is blank too, the run goes on to the
            // end of the text. For 20 blanks at offset 3 with a tail of 5 the result is 28, not
            // 23.
            if (expected == offset + row.piece.size() && row.tailFiller == ' ') {
                expected = text.size();
            }
            EXPECT_EQ(TextScan::SkipWhiteSpace(text, offset), expected) << "offset " << offset << ", tail " << tail;
        }
    }
}

// The refused bytes are close neighbours of the accepted ones: \b lies just below tab, 0x0e just
// above carriage return, 0x1f just below the blank, and 0xa0 is a blank with its high bit set.
// Blanks follow them, so a search that steps over the wrong byte runs on and is noticed.
INSTANTIATE_TEST_SUITE_P(
    Table, SkipWhiteSpaceCases,
    testing::Values(SkipCase{"NoWhiteSpace", "<A>", 0, 'x'}, SkipCase{"EverySort", " \t\n\v\f\r<", 6, 'x'},
                    SkipCase{"AlmostWhiteSpace", "  \b", 2, ' '}, SkipCase{"ShiftOut", "\x0e", 0, ' '},
                    SkipCase{"UnitSeparator", "\t\x1f", 1, ' '}, SkipCase{"HighByte", "\xa0", 0, ' '},
                    SkipCase{"Indent", std::string(1, '\n') + std::string(40, ' ') + "<", 41, 'x'},
                    SkipCase{"OnlyWhiteSpace", std::string(20, ' '), 20, ' '}),
    [](const testing::TestParamInfo<SkipCase>& row) { return std::string(row.param.name); });

class OfxNameCases : public testing::TestWithParam<SkipCase> {};

TEST_P(OfxNameCases, StopsAtTheFirstOtherByte) {
    const SkipCase& row = GetParam();
    for (std::size_t offset = 0; offset < kOffsets; ++offset) {
        for (std::size_t tail = 0; tail < kTails; ++tail) {
            const std::string text = Placed(offset, row.piece, tail, row.tailFiller);
            std::size_t expected = offset + row.expected;
            // The same rule for names: a tail of 'Z' continues a name that fills its piece, which
            // of these rows only ToTheEnd does.
            if (expected == offset + row.piece.size() && row.tailFiller == 'Z') {
                expected = text.size();
            }
            EXPECT_EQ(TextScan::SkipOfxName(text, offset), expected) << "offset " << offset << ", tail " << tail;
        }
    }
}

// The rows stand on the edges of the accepted ranges: "@" and "[" around the capitals, "/" and ":"
// around the digits, "-" below the dot. "/" also lies between "." and "0", so the dot and the
// digits cannot be tested as one range. 0xc1 is 'A' with its high bit set.
INSTANTIATE_TEST_SUITE_P(
    Table, OfxNameCases,
    testing::Values(SkipCase{"Closed", "TRNAMT>", 6, 'x'}, SkipCase{"AllSorts", "AZ09._/", 6, 'x'},
                    SkipCase{"BeforeA", "A@", 1, 'x'}, SkipCase{"AfterZ", "Z[", 1, 'x'},
                    SkipCase{"BeforeZero", "0/", 1, 'x'}, SkipCase{"AfterNine", "9:", 1, 'x'},
                    SkipCase{"BeforeDot", "._-", 2, 'x'}, SkipCase{"AroundUnderscore", "_^`", 1, 'x'},
                    SkipCase{"LowerCase", "Ab", 1, 'x'},
                    SkipCase{"Blank", "A B", 1, 'x'}, SkipCase{"HighByte", "A\xc1", 1, 'x'},
                    SkipCase{"LongName", std::string(40, 'N') + ">", 40, 'x'},
                    SkipCase{"ToTheEnd", "NAME", 4, 'Z'}),
    [](const testing::TestParamInfo<SkipCase>& row) { return std::string(row.param.name); });

// Both results of one search: where the next "<" is, and where the text before it ends once
// trailing white space is taken off.
struct MarkupCase {
    const char* name;
    std::string piece;  // searched from its start; the text goes on with a tail of blanks
    std::size_t markup;  // the piece's size when it holds no "<"
    std::size_t contentEnd;
};

void PrintTo(const MarkupCase& row, std::ostream* out) { *out << row.name; }

class FindMarkupCases : public testing::TestWithParam<MarkupCase> {};

TEST_P(FindMarkupCases, FindsTheTagAndTheEndOfTheTextBeforeIt) {
    const MarkupCase& row = GetParam();
    // A row without "<" gives the piece's size as markup, so a smaller number means that there is
    // a tag.
    const bool tagged = row.markup < row.piece.size();
    for (std::size_t offset = 0; offset < kOffsets; ++offset) {
        for (std::size_t tail = 0; tail < kTails; ++tail) {
            // After a tag comes 'x', which must not matter. Without a tag come blanks, which move
            // markup to the end of the text but leave contentEnd: "value at the end" at offset 2
            // with a tail of 3 gives 21 and 18.
            const std::string text = Placed(offset, row.piece, tail, tagged ? 'x' : ' ');
            const TextScan::MarkupAhead ahead = TextScan::FindMarkup(text, offset);
            EXPECT_EQ(ahead.markup, tagged ? offset + row.markup : text.size()) << "offset " << offset << ", tail " << tail;
            EXPECT_EQ(ahead.contentEnd, offset + row.contentEnd) << "offset " << offset << ", tail " << tail;
        }
    }
}

// In "-3906.90\n<B>" the value has 8 bytes and the line end is the ninth, hence 9 and 8. A piece
// of white space alone, or an empty one, has its content end at its own start and never before it,
// and blanks inside a value are kept.
INSTANTIATE_TEST_SUITE_P(
    Table, FindMarkupCases,
    testing::Values(MarkupCase{"TagAtOnce", "<B>", 0, 0}, MarkupCase{"ValueThenTag", "-3906.90\n<B>", 9, 8},
                    MarkupCase{"ValueThenIndent", "Card purchase\n" + std::string(30, ' ') + "<B>", 44, 13},
                    MarkupCase{"WhiteSpaceOnly", " \t\r\n <", 5, 0}, MarkupCase{"InnerBlanks", "a  b \f<", 6, 4},
                    MarkupCase{"TextAfterTheTagIgnored", "ab<cd", 2, 2},
                    MarkupCase{"LongValue", std::string(37, 'v') + " \n<", 39, 37},
                    MarkupCase{"NoTag", "value at the end", 16, 16}, MarkupCase{"NoTagNoText", "", 0, 0},
                    MarkupCase{"NoTagLongValue", std::string(20, 'v'), 20, 20}),
    [](const testing::TestParamInfo<MarkupCase>& row) { return std::string(row.param.name); });

struct ByteCase {
    const char* name;
    std::string piece;  // searched whole; the text goes on with "&"
    bool found;
};

void PrintTo(const ByteCase& row, std::ostream* out) { *out << row.name; }

class HasByteCases : public testing::TestWithParam<ByteCase> {};

TEST_P(HasByteCases, LooksOnlyInsideTheRange) {
    const ByteCase& row = GetParam();
    for (std::size_t offset = 0; offset < kOffsets; ++offset) {
        for (std::size_t tail = 0; tail < kTails; ++tail) {
            const std::string text = Placed(offset, row.piece, tail, '&');
            // The tail consists of the very byte searched for and begins right at the end of the
            // range, so reading a full block past that end would find it.
            EXPECT_EQ(TextScan::HasByte(text, offset, offset + row.piece.size(), '&'), row.found)
                << "offset " << offset << ", tail " << tail;
        }
    }
}

// 31 letters and "&" fill two blocks with the match in the last byte; 16 letters and "&" leave the
// match to the search byte by byte.
INSTANTIATE_TEST_SUITE_P(
    Table, HasByteCases,
    testing::Values(ByteCase{"Empty", "", false}, ByteCase{"First", "&amp;", true},
                    ByteCase{"Last", std::string(31, 'a') + "&", true},
                    ByteCase{"None", std::string(40, 'a'), false},
                    ByteCase{"AfterABlock", std::string(16, 'a') + "&", true}),
    [](const testing::TestParamInfo<ByteCase>& row) { return std::string(row.param.name); });

}  // namespace
