#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/ReferenceTokens.h"
#include "tokens/AggregateScan.h"

namespace {

using Ranges = std::vector<std::pair<std::int32_t, std::int32_t>>;

const std::vector<std::string_view> kStartTags = {"<A>", "<B>", "<C>", "<D>"};

// The aggregates of each start tag in the order the scan gives them.
std::vector<Ranges> Scanned(const CTokenList& list) {
    std::vector<Ranges> found(kStartTags.size());
    AggregateScan scan(kStartTags, [&found](std::size_t kind, const TokenRange& range) {
        found.at(kind).emplace_back(range.First(), range.Last());
    });
    scan.Scan(list);
    return found;
}

// What successive NextAggregate calls from the first token give.
Ranges OneByOne(CTokenList list, std::string_view startTag) {
    Ranges pairs;
    list.SetPosition(0);
    TokenRange range;
    while (list.NextAggregate(startTag, range)) {
        pairs.emplace_back(range.First(), range.Last());
    }
    return pairs;
}

TEST(AggregateScan, FindsWhatNextAggregateFindsOneByOne) {
    struct Case {
        const char* text;
        Ranges a;
        Ranges b;
    };
    const std::vector<Case> cases = {
        // Nested kinds each found; a start inside an open aggregate of its
        // own kind is passed over.
        {"<A>\n<B>\n<A>\n</B>\n</A>\n<A>\n</A>\n", {{0, 4}, {5, 6}}, {{1, 3}}},
        // An aggregate whose end never comes ends the search for its kind.
        {"<A>\n</A>\n<A>\n<B>\n</B>\n<A>\n", {{0, 1}}, {{3, 4}}},
        // A token of several tags can start and end one, or end one only.
        {"<A></A>\n<B>\n</B><B>\nv\n</B>\n", {{0, 0}}, {{1, 2}}},
        // An end tag before any start, and tags that only look alike.
        {"</A>\n<AB>\n<A>x\n</AB>\n<A>\n</A>\n", {{2, 5}}, {}},
    };
    for (const Case& test : cases) {
        const CTokenList list = SplitTokens(test.text, "\n");
        const std::vector<Ranges> found = Scanned(list);
        EXPECT_EQ(found[0], test.a) << test.text;
        EXPECT_EQ(found[1], test.b) << test.text;
        EXPECT_EQ(found[0], OneByOne(list, "<A>")) << test.text;
        EXPECT_EQ(found[1], OneByOne(list, "<B>")) << test.text;
        EXPECT_TRUE(found[2].empty());
    }
}

// Random lists with nesting, unclosed aggregates and tokens of several tags,
// from normalised-looking lines and from raw text alike.
TEST(AggregateScan, RandomListsMatchNextAggregate) {
    std::mt19937 random(5);
    const std::vector<std::string> tokens = {"<A>",     "</A>",    "<B>",  "</B>", "<C>1",  "</C>",
                                             "<A></A>", "</B><B>", "x<D>", "</D>", "<AB>2", "v"};
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int count = static_cast<int>(random() % 600);
        for (int i = 0; i < count; ++i) {
            text += tokens[random() % tokens.size()] + "\r\n";
        }
        // Never a token of several tags last: NextAggregate would take it
        // again and again.
        text += "v";
        const CTokenList list = SplitTokens(text, "\r\n");
        const std::vector<Ranges> found = Scanned(list);
        for (std::size_t at = 0; at < kStartTags.size(); ++at) {
            ASSERT_EQ(found[at], OneByOne(list, kStartTags[at])) << kStartTags[at] << " in " << text;
        }
    }
}

TEST(AggregateScan, EmptyListHasNoAggregates) {
    for (const Ranges& ranges : Scanned(CTokenList())) {
        EXPECT_TRUE(ranges.empty());
    }
}

}  // namespace
