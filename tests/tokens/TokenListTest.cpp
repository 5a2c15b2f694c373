#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/ReferenceTokens.h"
#include "tokens/TokenList.h"

namespace {

std::vector<std::string> Tokens(const CTokenList& list) {
    std::vector<std::string> tokens;
    for (std::int32_t i = 0; i < list.m_nCount; ++i) {
        tokens.push_back(list.GetToken(i));
    }
    return tokens;
}

// The tokens of an aggregate, as NextAggregate found it in the list.
std::vector<std::string> Tokens(const CTokenList& list, const TokenRange& range) {
    std::vector<std::string> tokens;
    for (std::int32_t i = range.First(); i <= range.Last(); ++i) {
        tokens.push_back(list.GetToken(i));
    }
    return tokens;
}

// The plain tokenizer the others are checked against.
TEST(TokenList, SplitsAtDelimiterRunsWithoutEmptyTokens) {
    const CTokenList list = SplitTokens("\r\na\r\n\r\nb\r\n  \r\n", "\r\n");
    EXPECT_EQ(Tokens(list), (std::vector<std::string>{"a", "b", "  "}));
    EXPECT_EQ(list.m_nCount, 3);
    EXPECT_EQ(list.m_nPosition, 0);
}

TEST(TokenList, EmptyTextGivesEmptyList) {
    CTokenList list = SplitTokens("", "\r\n");
    TokenRange out;
    EXPECT_EQ(list.m_nCount, 0);
    EXPECT_FALSE(list.SetPosition(0));
    EXPECT_EQ(list.FindToken("<A>", 0, -1), -1);
    EXPECT_FALSE(list.NextAggregate("<A>", out));
}

TEST(TokenList, SetPositionAcceptsOnlyExistingIndexes) {
    CTokenList list = SplitTokens("a\nb\nc", "\n");
    EXPECT_TRUE(list.SetPosition(2));
    EXPECT_EQ(list.m_nPosition, 2);
    EXPECT_FALSE(list.SetPosition(3));
    EXPECT_FALSE(list.SetPosition(-1));
    EXPECT_EQ(list.m_nPosition, 2);
}

TEST(TokenList, CopiesAreDeep) {
    CTokenList list = SplitTokens("<A>a\nb\nc\nd", "\n");
    list.SetPosition(3);
    CTokenList copy(list);
    EXPECT_EQ(copy.m_nPosition, 3);
    list = SplitTokens("x", "\n");
    EXPECT_EQ(Tokens(copy), (std::vector<std::string>{"<A>a", "b", "c", "d"}));
    std::string value;
    EXPECT_TRUE(copy.GetElementValue("<A>", value));
    EXPECT_EQ(value, "a");
}

CTokenList Make(const std::string& text) { return SplitTokens(text, "\r\n"); }

TEST(TokenList, MatchesCaseSensitiveSubstringsWithBrackets) {
    const CTokenList list = Make("<OLDUNITS>5\r\n<units>6\r\n</UNITS>\r\n<UNITS>7\r\nx<UNITS>8");
    EXPECT_EQ(list.FindToken("<UNITS>", 0, -1), 3);
    EXPECT_EQ(list.FindToken("<UNITS>", 4, -1), 4);
    EXPECT_EQ(list.FindToken("<UNITS>", 0, 2), -1);
    EXPECT_EQ(list.FindToken("</UNITS>", 0, -1), 2);
    EXPECT_EQ(list.FindToken("UNITS>", 0, -1), 0);
}

TEST(TokenList, NextAggregateTakesFirstEndTagAndMovesPast) {
    CTokenList list = Make("</A>\r\n<A>\r\n<B>1\r\n<A>\r\n</A>\r\n<A>\r\n<B>2\r\n</A>");
    TokenRange out;
    ASSERT_TRUE(list.NextAggregate("<A>", out));
    EXPECT_EQ(Tokens(list, out), (std::vector<std::string>{"<A>", "<B>1", "<A>", "</A>"}));
    EXPECT_EQ(list.m_nPosition, 5);
    ASSERT_TRUE(list.NextAggregate("<A>", out));
    EXPECT_EQ(Tokens(list, out), (std::vector<std::string>{"<A>", "<B>2", "</A>"}));
    // The aggregate ended with the last token: the position rests on it.
    EXPECT_EQ(list.m_nPosition, list.m_nCount - 1);
    EXPECT_FALSE(list.NextAggregate("<A>", out));
}

TEST(TokenList, UnclosedAggregateStopsTheSearchAndKeepsPosition) {
    CTokenList list = Make("<A>\r\n<B>1\r\n<C>\r\n</C>");
    list.SetPosition(1);
    TokenRange out;
    EXPECT_FALSE(list.NextAggregate("<A>", out));
    EXPECT_FALSE(list.NextAggregate("<B>", out));
    EXPECT_EQ(list.m_nPosition, 1);
}

// Tokens that are not a single leading tag and its value: the tag is found
// wherever it stands, and the value is what follows its first occurrence.
TEST(TokenList, FindsTagsAnywhereInTokensWithSeveralTags) {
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
        EXPECT_EQ(list.FindToken("<UNITS>", 0, -1), test.holdsUnits ? 1 : -1) << test.token;
        std::string value = "stale";
        EXPECT_EQ(list.GetElementValue("<UNITS>", value), test.holdsUnits) << test.token;
        EXPECT_EQ(value, test.value) << test.token;
    }
}

TEST(TokenList, GetElementValueReadsFirstOccurrenceFromTheStart) {
    CTokenList list = SplitTokens("<A>\r\n<NAME> Bob \r\n<NAME>Ann\r\nrest", "\r\n");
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
    const CTokenList list = SplitTokens("<B>ABC\r\n<NAME>x", "\r\n");
    std::string value;
    EXPECT_TRUE(list.GetElementValue("ABC", value));
    EXPECT_EQ(value, "");
    EXPECT_TRUE(list.GetElementValue("B>A", value));
    EXPECT_EQ(value, "BC");
}

// Searches in any order and over any range give what a plain substring scan
// gives, on a long list with tokens of several tags.
TEST(TokenList, EverySearchMatchesAPlainScan) {
    std::mt19937 random(11);
    const std::vector<std::string> tokens = {"<A>1", "</A>", "<B>", "</B>", "<A><B>", "x<A>", "<C>2", "<AB>3", "v"};
    std::string text;
    std::vector<std::string> expected;
    for (int i = 0; i < 3000; ++i) {
        expected.push_back(tokens[random() % tokens.size()]);
        text += expected.back() + "\r\n";
    }
    const CTokenList list = SplitTokens(text, "\r\n");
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
