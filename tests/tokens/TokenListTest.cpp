#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tokens/TokenList.h"

namespace {

std::vector<std::string> Tokens(const CTokenList& list) {
    std::vector<std::string> tokens;
    for (std::int32_t i = 0; i < list.m_nCount; ++i) {
        tokens.push_back(list.GetToken(i));
    }
    return tokens;
}

// A list long enough that tag searches go through the tag index.
CTokenList LongList(const std::string& tail) {
    std::string text;
    for (int i = 0; i < 400; ++i) {
        text += "<FILLER>" + std::to_string(i) + "\r\n";
    }
    return CTokenList(text + tail, "\r\n");
}

TEST(TokenList, SplitsAtDelimiterRunsWithoutEmptyTokens) {
    const CTokenList list("\r\na\r\n\r\nb\r\n  \r\n", "\r\n");
    EXPECT_EQ(Tokens(list), (std::vector<std::string>{"a", "b", "  "}));
    EXPECT_EQ(list.m_nCount, 3);
    EXPECT_EQ(list.m_nPosition, 0);
}

TEST(TokenList, EmptyTextGivesEmptyList) {
    CTokenList list("", "\r\n");
    CTokenList out;
    EXPECT_EQ(list.m_nCount, 0);
    EXPECT_FALSE(list.SetPosition(0));
    EXPECT_EQ(list.FindToken("<A>", 0, -1), -1);
    EXPECT_FALSE(list.NextAggregate("<A>", out));
}

TEST(TokenList, SetPositionAcceptsOnlyExistingIndexes) {
    CTokenList list("a\nb\nc", "\n");
    EXPECT_TRUE(list.SetPosition(2));
    EXPECT_EQ(list.m_nPosition, 2);
    EXPECT_FALSE(list.SetPosition(3));
    EXPECT_FALSE(list.SetPosition(-1));
    EXPECT_EQ(list.m_nPosition, 2);
}

TEST(TokenList, CopiesAreDeepAndRangesKeepOrder) {
    CTokenList list("a\nb\nc\nd", "\n");
    list.SetPosition(3);
    CTokenList copy(list);
    EXPECT_EQ(copy.m_nPosition, 3);
    list = CTokenList("x", "\n");
    EXPECT_EQ(Tokens(copy), (std::vector<std::string>{"a", "b", "c", "d"}));
    const CTokenList range(copy, 1, 2);
    EXPECT_EQ(Tokens(range), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(range.m_nPosition, 0);
}

// Both search paths (short lists scanned, long lists indexed) must agree.
class FindTokenPaths : public testing::TestWithParam<bool> {
protected:
    CTokenList Make(const std::string& text) const {
        return GetParam() ? LongList(text) : CTokenList(text, "\r\n");
    }
    std::int32_t Offset() const { return GetParam() ? 400 : 0; }
};

TEST_P(FindTokenPaths, MatchesCaseSensitiveSubstringsWithBrackets) {
    const CTokenList list = Make("<OLDUNITS>5\r\n<units>6\r\n</UNITS>\r\n<UNITS>7\r\nx<UNITS>8");
    EXPECT_EQ(list.FindToken("<UNITS>", 0, -1), Offset() + 3);
    EXPECT_EQ(list.FindToken("<UNITS>", Offset() + 4, -1), Offset() + 4);
    EXPECT_EQ(list.FindToken("<UNITS>", 0, Offset() + 2), -1);
    EXPECT_EQ(list.FindToken("</UNITS>", 0, -1), Offset() + 2);
    EXPECT_EQ(list.FindToken("UNITS>", 0, -1), Offset() + 0);
}

TEST_P(FindTokenPaths, NextAggregateTakesFirstEndTagAndMovesPast) {
    CTokenList list = Make("</A>\r\n<A>\r\n<B>1\r\n<A>\r\n</A>\r\n<A>\r\n<B>2\r\n</A>");
    CTokenList out;
    ASSERT_TRUE(list.NextAggregate("<A>", out));
    EXPECT_EQ(Tokens(out), (std::vector<std::string>{"<A>", "<B>1", "<A>", "</A>"}));
    EXPECT_EQ(list.m_nPosition, Offset() + 5);
    ASSERT_TRUE(list.NextAggregate("<A>", out));
    EXPECT_EQ(Tokens(out), (std::vector<std::string>{"<A>", "<B>2", "</A>"}));
    // The aggregate ended with the last token: the position rests on it.
    EXPECT_EQ(list.m_nPosition, list.m_nCount - 1);
    EXPECT_FALSE(list.NextAggregate("<A>", out));
}

TEST_P(FindTokenPaths, UnclosedAggregateStopsTheSearchAndKeepsPosition) {
    CTokenList list = Make("<A>\r\n<B>1\r\n<C>\r\n</C>");
    list.SetPosition(1);
    CTokenList out;
    EXPECT_FALSE(list.NextAggregate("<A>", out));
    EXPECT_FALSE(list.NextAggregate("<B>", out));
    EXPECT_EQ(list.m_nPosition, 1);
}

// Tokens that are not a single leading tag and its value: the tag is found
// wherever it stands, and the value is what follows its first occurrence.
TEST_P(FindTokenPaths, FindsTagsAnywhereInTokensWithSeveralTags) {
    struct Case {
        std::string token;
        bool holdsUnits;
        std::string value;
    };
    const std::vector<Case> cases = {
        {"<UNITS>5", true, "5"},
        {"<A><UNITS>6", true, "6"},
        {"<UNITS>7<B>", true, "7<B>"},
        {"x<UNITS>8", true, "8"},
        {"<UNITS><UNITS>9", true, "<UNITS>9"},
        {"<UNITS", false, ""},
        {"<UNIT<UNITS>1", true, "1"},
        {"<UNITSX>2", false, ""},
    };
    for (const Case& test : cases) {
        const CTokenList list = Make("<OTHER>1\r\n" + test.token);
        EXPECT_EQ(list.FindToken("<UNITS>", 0, -1), test.holdsUnits ? Offset() + 1 : -1) << test.token;
        std::string value = "stale";
        EXPECT_EQ(list.GetElementValue("<UNITS>", value), test.holdsUnits) << test.token;
        EXPECT_EQ(value, test.value) << test.token;
    }
}

INSTANTIATE_TEST_SUITE_P(ScannedAndIndexed, FindTokenPaths, testing::Bool());

TEST(TokenList, GetElementValueReadsFirstOccurrenceFromTheStart) {
    CTokenList list("<A>\r\n<NAME> Bob \r\n<NAME>Ann\r\nrest", "\r\n");
    list.SetPosition(2);
    std::string value = "stale";
    EXPECT_TRUE(list.GetElementValue("<NAME>", value));
    EXPECT_EQ(value, " Bob ");
    EXPECT_FALSE(list.GetElementValue("<MISSING>", value));
    EXPECT_EQ(value, "");
}

// Any text is searched as a substring; the value follows its first occurrence,
// also when the token's own tag happens to be as long as the text.
TEST(TokenList, GetElementValueOfTextThatIsNotATag) {
    const CTokenList list("<B>ABC\r\n<NAME>x", "\r\n");
    std::string value;
    EXPECT_TRUE(list.GetElementValue("ABC", value));
    EXPECT_EQ(value, "");
    EXPECT_TRUE(list.GetElementValue("B>A", value));
    EXPECT_EQ(value, "BC");
}

// Searches in any order and over any range give what a plain substring scan
// gives, on a list long enough for the index, with tokens of several tags.
TEST(TokenList, EverySearchMatchesAPlainScan) {
    std::mt19937 random(11);
    const std::vector<std::string> tokens = {"<A>1", "</A>", "<B>", "</B>", "<A><B>", "x<A>", "<C>2", "<AB>3", "v"};
    std::string text;
    std::vector<std::string> expected;
    for (int i = 0; i < 3000; ++i) {
        expected.push_back(tokens[random() % tokens.size()]);
        text += expected.back() + "\r\n";
    }
    const CTokenList list(text, "\r\n");
    ASSERT_EQ(list.m_nCount, 3000);
    const auto scan = [&](const std::string& pattern, std::int32_t first, std::int32_t last) {
        for (std::int32_t i = first; i <= last; ++i) {
            if (expected[static_cast<std::size_t>(i)].find(pattern) != std::string::npos) {
                return i;
            }
        }
        return -1;
    };
    std::int32_t first = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::string pattern = std::vector<std::string>{"<A>", "</A>", "<B>", "<C>", "<AB>", "<D>"}[random() % 6];
        // Mostly forward steps, as the builder makes them, and some jumps.
        first = i % 8 == 0 ? static_cast<std::int32_t>(random() % 3000)
                           : std::min(first + static_cast<std::int32_t>(random() % 12), 2999);
        const auto last = random() % 4 == 0 ? first + static_cast<std::int32_t>(random() % 40)
                                            : static_cast<std::int32_t>(random() % 3000);
        const std::int32_t clamped = std::min(last, 2999);
        ASSERT_EQ(list.FindToken(pattern, first, last), scan(pattern, first, clamped))
            << pattern << " " << first << ".." << last;
    }
}

}  // namespace
