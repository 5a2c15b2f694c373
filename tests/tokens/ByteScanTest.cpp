/*
 * Holds every byte scan, in its built and its plain form, to answers that are either written down
 * in a table or worked out byte by byte in the test. The typed suite hands each test one form as
 * TypeParam, so a single body covers both. Most tests put a short piece at each of kOffsets starts
 * with each of kTails tails, call the scan and compare the position or flag it gives. The
 * counting, mask and head tests build texts of their own instead. The tests share no state and the
 * random ones have fixed seeds, so a failure comes back on the next run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "ByteScanForms.h"

// The byte scans read 16 bytes at a time while that many are readable and
// byte by byte after that, or byte by byte throughout in their plain form:
// each case runs in both forms with the piece it searches at every offset
// across two blocks and with every short tail after it, so that both ways
// and every place a block can end are met.

namespace {

// Offsets run from 0 to 32: both blocks of 16 in full, and the first byte of a third.
constexpr std::size_t kOffsets = 33;
// Tails run from 0 to 17 bytes, from a text that ends with the piece to one with more than a whole
// block after it.
constexpr std::size_t kTails = 18;

// The "Q" before the piece is an OFX name byte and no white space, and no scan may take it into
// account. The filler decides what a scan meets once it has passed the piece: a byte that stops
// it, or more of the same kind, which it has to follow to the text's end.
std::string Placed(std::size_t offset, const std::string& piece, std::size_t tail, char filler) {
    return std::string(offset, 'Q') + piece + std::string(tail, filler);
}

template <typename Scans>
class ByteScanForms : public testing::Test {};

using Forms = testing::Types<AsBuiltScans, PlainScans>;

class FormNames {
public:
    // The name comes from the type and not from the index, which is ignored. Whatever is not
    // AsBuiltScans is called "Plain", so a third form in the list needs a branch here.
    template <typename Scans>
    static std::string GetName(int) {
        return std::is_same_v<Scans, AsBuiltScans> ? "AsBuilt" : "Plain";
    }
};

TYPED_TEST_SUITE(ByteScanForms, Forms, FormNames);

// Lengths about every border of the counting blocks: 16 bytes, and the 255
// blocks after which the byte-wide counts are added up; texts that are all
// hits, so that a count that overflows shows.
TYPED_TEST(ByteScanForms, CountsEveryByteOfTheSetAtEveryLength) {
    std::mt19937 random(11);
    // Three of the five bytes belong to the set that is counted, so hits and misses alternate
    // closely within a block.
    const std::string alphabet = "<\r\nab";
    for (const std::size_t length :
         std::initializer_list<std::size_t>{0, 1, 15, 16, 17, 255, 4079, 4080, 4081, 4096, 8160, 8161, 20000}) {
        std::string mixed;
        for (std::size_t at = 0; at < length; ++at) {
            mixed += alphabet[random() % alphabet.size()];
        }
        // Counts by membership in the set, so a byte counts once however often the scan is given
        // it.
        const auto plain = [&mixed](const std::string& set) {
            return static_cast<std::size_t>(
                std::count_if(mixed.begin(), mixed.end(), [&set](char c) { return set.find(c) != std::string::npos; }));
        };
        EXPECT_EQ(TypeParam::CountOne(mixed, '<'), plain("<")) << length;
        EXPECT_EQ(TypeParam::CountThree(mixed, '<', '\r', '\n'), plain("<\r\n")) << length;
        // The same byte given three times must still count each hit once, not three times.
        EXPECT_EQ(TypeParam::CountThree(mixed, '\r', '\r', '\r'), plain("\r")) << length;
        // Every byte is a hit here, so a byte-wide count rises by one with each block. After 4080
        // bytes it stands at 255, the most it can hold; one more block without adding up would
        // wrap it to 0.
        EXPECT_EQ(TypeParam::CountThree(std::string(length, '<'), '<', '\n', 'x'), length);
    }
}

// A row for both skip tests. The expected position counts from the piece's start; one equal to the
// piece's size says that nothing in the piece stops the scan, and then the filler decides where it
// ends.
struct SkipCase {
    const char* name;
    std::string piece;  // searched from its start
    std::size_t expected;
    char tailFiller;  // what follows the piece
};

TYPED_TEST(ByteScanForms, SkipWhiteSpaceStopsAtTheFirstOtherByte) {
    // The bytes that must stop the scan lie right beside the white ones: \b is one below \t, 0x0e
    // one above \r, and 0x1f one below the blank. 0xa0 is the blank with its top bit set, which a
    // comparison of signed bytes or of seven bits could get wrong.
    const std::vector<SkipCase> cases = {
        {"NoWhiteSpace", "<A>", 0, 'x'},
        {"EverySort", " \t\n\v\f\r<", 6, 'x'},
        {"AlmostWhiteSpace", "  \b", 2, ' '},
        {"ShiftOut", "\x0e", 0, ' '},
        {"UnitSeparator", "\t\x1f", 1, ' '},
        {"HighByte", "\xa0", 0, ' '},
        {"Indent", std::string(1, '\n') + std::string(40, ' ') + "<", 41, 'x'},
        {"OnlyWhiteSpace", std::string(20, ' '), 20, ' '},
    };
    for (const SkipCase& row : cases) {
        for (std::size_t offset = 0; offset < kOffsets; ++offset) {
            for (std::size_t tail = 0; tail < kTails; ++tail) {
                const std::string text = Placed(offset, row.piece, tail, row.tailFiller);
                std::size_t expected = offset + row.expected;
                // A piece of nothing but white space runs on into a tail of blanks. With offset 3
                // and tail 5, the 20 blanks would end at 23, but the scan has to go on to 28, the
                // text's size.
                if (expected == offset + row.piece.size() && row.tailFiller == ' ') {
                    expected = text.size();
                }
                // The assertion leaves the test at the first mismatch, so a broken scan gives one
                // message and not one for each offset and tail.
                ASSERT_EQ(TypeParam::SkipWhiteSpace(text, offset), expected)
                    << row.name << ", offset " << offset << ", tail " << tail;
            }
        }
    }
}

TYPED_TEST(ByteScanForms, SkipOfxNameStopsAtTheFirstOtherByte) {
    // Each range is tried with its neighbours: "@" and "[" around the letters, "/" and ":" around
    // the digits, "-" below the dot, "^" and "`" around the underscore. 0xc1 is "A" with its top
    // bit set. The slash ends a name even though it stands between the dot and the zero.
    const std::vector<SkipCase> cases = {
        {"Closed", "TRNAMT>", 6, 'x'}, {"AllSorts", "AZ09._/", 6, 'x'},
        {"BeforeA", "A@", 1, 'x'},     {"AfterZ", "Z[", 1, 'x'},
        {"BeforeZero", "0/", 1, 'x'},  {"AfterNine", "9:", 1, 'x'},
        {"BeforeDot", "._-", 2, 'x'},  {"AroundUnderscore", "_^`", 1, 'x'},
        {"LowerCase", "Ab", 1, 'x'},   {"Blank", "A B", 1, 'x'},
        {"HighByte", "A\xc1", 1, 'x'}, {"LongName", std::string(40, 'N') + ">", 40, 'x'},
        {"ToTheEnd", "NAME", 4, 'Z'},
    };
    for (const SkipCase& row : cases) {
        for (std::size_t offset = 0; offset < kOffsets; ++offset) {
            for (std::size_t tail = 0; tail < kTails; ++tail) {
                const std::string text = Placed(offset, row.piece, tail, row.tailFiller);
                std::size_t expected = offset + row.expected;
                // "Z" is itself a name byte, so a name that fills its piece goes on through the
                // tail: with offset 2 and tail 3, "NAME" ends at 9 and not at 6.
                if (expected == offset + row.piece.size() && row.tailFiller == 'Z') {
                    expected = text.size();
                }
                ASSERT_EQ(TypeParam::SkipOfxName(text, offset), expected)
                    << row.name << ", offset " << offset << ", tail " << tail;
            }
        }
    }
}

TYPED_TEST(ByteScanForms, FindMarkupFindsTheTagAndTheEndOfTheTextBeforeIt) {
    struct MarkupCase {
        const char* name;
        std::string piece;   // searched from its start; the text goes on with a tail of blanks
        std::size_t markup;  // the piece's size when it holds no "<"
        std::size_t contentEnd;
    };
    // In "ValueThenIndent" the text takes 13 bytes, the line feed and 30 blanks bring the tag to
    // 44, and the content still ends at 13. White space between words stays content: "a  b" ends
    // at 4. Where only white space comes before the tag, the content ends where the search began.
    const std::vector<MarkupCase> cases = {
        {"TagAtOnce", "<B>", 0, 0},
        {"ValueThenTag", "-3906.90\n<B>", 9, 8},
        {"ValueThenIndent", "Card purchase\n" + std::string(30, ' ') + "<B>", 44, 13},
        {"WhiteSpaceOnly", " \t\r\n <", 5, 0},
        {"InnerBlanks", "a  b \f<", 6, 4},
        {"TextAfterTheTagIgnored", "ab<cd", 2, 2},
        {"LongValue", std::string(37, 'v') + " \n<", 39, 37},
        {"NoTag", "value at the end", 16, 16},
        {"NoTagNoText", "", 0, 0},
        {"NoTagLongValue", std::string(20, 'v'), 20, 20},
    };
    for (const MarkupCase& row : cases) {
        // Without a tag the tail is blanks, so the markup position moves to the text's end while
        // the content still ends with the piece. With a tag the tail is "x", which would push the
        // content end too far if the scan looked beyond the tag.
        const bool tagged = row.markup < row.piece.size();
        for (std::size_t offset = 0; offset < kOffsets; ++offset) {
            for (std::size_t tail = 0; tail < kTails; ++tail) {
                const std::string text = Placed(offset, row.piece, tail, tagged ? 'x' : ' ');
                const ScanMarkup ahead = TypeParam::FindMarkup(text, offset);
                ASSERT_EQ(ahead.markup, tagged ? offset + row.markup : text.size())
                    << row.name << ", offset " << offset << ", tail " << tail;
                ASSERT_EQ(ahead.contentEnd, offset + row.contentEnd)
                    << row.name << ", offset " << offset << ", tail " << tail;
            }
        }
    }
}

// The piece is followed by the byte searched for: it must not be found there.
TYPED_TEST(ByteScanForms, ContainsLooksOnlyInsideThePiece) {
    struct ByteCase {
        const char* name;
        std::string piece;
        bool found;
    };
    // The hits sit at the block borders: index 31 is the last byte of a second block, index 16 the
    // first byte after one. "None" is two blocks and 8 bytes long, so both ways of reading must
    // come back empty-handed.
    const std::vector<ByteCase> cases = {
        {"Empty", "", false},
        {"First", "&amp;", true},
        {"Last", std::string(31, 'a') + "&", true},
        {"None", std::string(40, 'a'), false},
        {"AfterABlock", std::string(16, 'a') + "&", true},
    };
    for (const ByteCase& row : cases) {
        for (std::size_t offset = 0; offset < kOffsets; ++offset) {
            for (std::size_t tail = 0; tail < kTails; ++tail) {
                const std::string text = Placed(offset, row.piece, tail, '&');
                // Cut out of the longer text and not copied, so that the bytes after the piece
                // really are there to be read by mistake.
                const std::string_view piece = std::string_view(text).substr(offset, row.piece.size());
                ASSERT_EQ(TypeParam::Contains(piece, '&'), row.found)
                    << row.name << ", offset " << offset << ", tail " << tail;
            }
        }
    }
}

// Before the piece stands either other text or more white space, which the
// scan may read but must not go into.
TYPED_TEST(ByteScanForms, EndWithoutWhiteSpaceStopsAtThePiecesLastOtherByte) {
    struct TrimCase {
        const char* name;
        std::string piece;
        std::size_t end;
    };
    // The expected end is one past the last byte that is not white space, so a piece of white
    // space alone gives 0, its own start. "NotWhiteSpace" ends in the neighbours of the white
    // bytes, which must all stay.
    const std::vector<TrimCase> cases = {
        {"Empty", "", 0},
        {"NoWhiteSpace", "-12.50", 6},
        {"LineEnd", "<TRNAMT>5\r\n", 9},
        {"EverySort", "x \t\n\v\f\r", 1},
        {"NotWhiteSpace", "x\b\x0e\x1f", 4},
        {"LongIndent", "v\r\n" + std::string(40, ' '), 1},
        {"InnerBlanks", "a  b  " + std::string(20, '\t'), 4},
        {"LongValue", std::string(40, 'v') + " ", 40},
        {"OnlyWhiteSpace", std::string(37, ' '), 0},
    };
    for (const TrimCase& row : cases) {
        // With blanks before it, an empty or all-white piece shows whether the scan halts at the
        // piece's start; with "Q" there, a scan that went too far would stop by itself.
        for (const char before : {'Q', ' '}) {
            for (std::size_t offset = 0; offset < kOffsets; ++offset) {
                for (std::size_t tail = 0; tail < kTails; ++tail) {
                    const std::string text = std::string(offset, before) + row.piece + std::string(tail, 'x');
                    const char* const begin = text.data() + offset;
                    // The last argument is the start of the whole text, the lowest address that
                    // may be read. The results are compared as pointers, not as strings.
                    ASSERT_EQ(TypeParam::EndWithoutWhiteSpace(begin, begin + row.piece.size(), text.data()),
                              begin + row.end)
                        << row.name << ", before '" << before << "', offset " << offset << ", tail " << tail;
                }
            }
        }
    }
}

// The piece is followed by a line break and a ">", readable: neither counts.
TYPED_TEST(ByteScanForms, ShapeOfFindsTheLineBreakAndTheFirstClosingBeforeIt) {
    // The two fields report a miss differently: no line break gives the piece's size, no closing
    // gives npos.
    constexpr std::size_t npos = std::string_view::npos;
    struct ShapeCase {
        const char* name;
        std::string piece;
        std::size_t lineBreak;
        std::size_t firstClosing;
    };
    // A closing after the break does not count: in "LateBreak" the break is at 33 and the ">" at
    // 34, so npos is expected.
    const std::vector<ShapeCase> cases = {
        {"Empty", "", 0, npos},
        {"TagAndValue", "<TRNAMT>-5.00", 13, 7},
        {"NoClosing", "<TRNAMT", 7, npos},
        {"ClosingAfterTheBreak", "<MEMO\r\nx>", 5, npos},
        {"LineFeed", "<A>1\nB>", 4, 2},
        {"FirstOfTwo", "<A>>", 4, 2},
        {"LongValue", "<MEMO>" + std::string(40, 'v'), 46, 5},
        {"LateClosing", std::string(20, 'n') + ">\r", 21, 20},
        {"LateBreak", std::string(33, 'n') + "\n>", 33, npos},
    };
    for (const ShapeCase& row : cases) {
        for (std::size_t offset = 0; offset < kOffsets; ++offset) {
            for (std::size_t tail = 0; tail < kTails; ++tail) {
                std::string text = Placed(offset, row.piece, 0, ' ');
                // The tail starts with ">" and alternates, so one byte of tail tempts the search
                // for the closing and two tempt the one for the break as well.
                for (std::size_t at = 0; at < tail; ++at) {
                    text += at % 2 == 0 ? '>' : '\n';
                }
                const std::string_view piece = std::string_view(text).substr(offset, row.piece.size());
                // The second argument is the end of the readable text, which may lie well past the
                // piece's end.
                const ScanShape shape = TypeParam::ShapeOf(piece, text.data() + text.size());
                ASSERT_EQ(shape.lineBreak, row.lineBreak) << row.name << ", offset " << offset << ", tail " << tail;
                ASSERT_EQ(shape.firstClosing, row.firstClosing)
                    << row.name << ", offset " << offset << ", tail " << tail;
            }
        }
    }
}

TYPED_TEST(ByteScanForms, MasksOfMarkEveryByteOfItsKind) {
    std::mt19937 random(13);
    // The literal is split because a hex escape takes in every hex digit that follows: "a" and "b"
    // directly after \x1f would become part of it.
    const std::string alphabet =
        "<>\r\n \t\v\f\x0e\x1f"
        "ab\x80\xff";
    for (int round = 0; round < 500; ++round) {
        std::string block;
        for (int at = 0; at < 64; ++at) {
            block += alphabet[random() % alphabet.size()];
        }
        ScanMasks expected{0, 0, 0, 0};
        for (std::size_t at = 0; at < 64; ++at) {
            const char c = block[at];
            // Byte 0 of the block belongs to the lowest bit and byte 63 to the highest.
            const std::uint64_t bit = std::uint64_t{1} << at;
            expected.openings |= c == '<' ? bit : 0;
            expected.breaks |= c == '\r' || c == '\n' ? bit : 0;
            expected.closings |= c == '>' ? bit : 0;
            // The kinds overlap: a CR or LF sets its bit in the breaks and here too.
            expected.white |= std::string_view(" \t\n\v\f\r").find(c) != std::string_view::npos ? bit : 0;
        }
        const ScanMasks masks = TypeParam::MasksOf(block.data());
        ASSERT_EQ(masks.openings, expected.openings) << round;
        ASSERT_EQ(masks.breaks, expected.breaks) << round;
        ASSERT_EQ(masks.closings, expected.closings) << round;
        ASSERT_EQ(masks.white, expected.white) << round;
    }
}

// The same numbers on every machine, with the text's end readable or not,
// whatever bytes follow it.
TYPED_TEST(ByteScanForms, LoadHead16GivesTheFirstSixteenBytesInLittleEndianOrder) {
    // 0x82 and 0xf4 have their top bit set, so a byte widened with its sign would spoil the bits
    // above it. The 20 bytes go past 16, and the surplus must leave the head unchanged.
    const std::string bytes = "\x01\x82\x03\xf4\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14";
    for (std::size_t size = 0; size <= bytes.size(); ++size) {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        // Three bytes give a low half of 0x038201 and a high half of 0; a ninth byte, 0x09,
        // becomes the lowest byte of the high half. Places past the text's end stay 0.
        for (std::size_t at = 0; at < std::min<std::size_t>(size, 16); ++at) {
            const std::uint64_t byte = static_cast<unsigned char>(bytes[at]);
            (at < 8 ? low : high) |= byte << (8 * (at % 8));
        }
        // With nothing readable after it, a short text cannot be loaded as 16 bytes from its
        // start. With 16 bytes of 0xee after it, it can, and those bytes must not show in the
        // head.
        for (const std::size_t readableAfter : {std::size_t{0}, std::size_t{16}}) {
            const std::string text = bytes.substr(0, size) + std::string(readableAfter, '\xee');
            const ScanHead head =
                TypeParam::LoadHead16(std::string_view(text).substr(0, size), text.data() + text.size());
            ASSERT_EQ(head.low, low) << size << ", " << readableAfter << " readable after";
            ASSERT_EQ(head.high, high) << size << ", " << readableAfter << " readable after";
        }
    }
}

}  // namespace
