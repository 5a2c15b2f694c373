// A collection large enough to be looked through in parts gives the same
// findings, in collection order, with the same texts and pointing at the
// same first FITIDs, as one pass would, whichever order and threads its
// parts run in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "checks/FitidUniqueness.h"
#include "model/Codes.h"
#include "model/RecordArena.h"
#include "report/ReportText.h"

namespace {

// The FITIDs of the records, one after the other in one text, as in a file.
struct Transactions {
    std::string text;
    RecordArena arena;
    RecordList records;

    explicit Transactions(const std::vector<std::string>& fitids) {
        std::vector<std::size_t> at;
        for (const std::string& fitid : fitids) {
            at.push_back(text.size());
            text += fitid;
        }
        for (std::size_t i = 0; i < fitids.size(); ++i) {
            RecordDraft draft;
            draft.text = text.data();
            draft.aggregateName = "<STMTTRN>";
            draft.SetText(Field::FITID, std::string_view(text).substr(at[i], fitids[i].size()));
            records.push_back(arena.New(draft));
        }
    }
};

// The parts in reverse, each on a thread of its own.
void SpreadBackwardsAtOnce(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::vector<std::jthread> threads;
    for (std::size_t part = count; part-- > 0;) {
        threads.emplace_back([&work, part] { work(part); });
    }
}

TEST(FitidUniqueness, InPartsAsInOnePass) {
    // 150,000 FITIDs: the first 120,000 distinct, then repeats of earlier
    // ones, and a few repeated soon after their first.
    std::vector<std::string> fitids;
    for (std::size_t i = 0; i < 150'000; ++i) {
        fitids.push_back(std::to_string(i * 7919 % 120'000).append("-T"));
    }
    for (const std::size_t i : {5U, 6U, 70'000U}) {
        fitids[i] = fitids[i - 2];
    }
    std::vector<std::size_t> repeated;  // by a map of the test's own, to the first of each
    std::vector<std::size_t> firstOf;
    std::unordered_map<std::string, std::size_t> seen;
    for (std::size_t i = 0; i < fitids.size(); ++i) {
        const auto [at, added] = seen.emplace(fitids[i], i);
        if (!added) {
            repeated.push_back(i);
            firstOf.push_back(at->second);
        }
    }
    // 30,000 repeats and the three soon after their first, less the later
    // repeats (at 120,005 and 120,006) of the two FITIDs replaced there.
    ASSERT_EQ(repeated.size(), 30'001U);
    // Each finding's text, as one pass over a collection of two gives it.
    std::string expected;
    for (const std::size_t i : repeated) {
        Transactions pair({fitids[i], fitids[i]});
        std::vector<Finding> found;
        CheckFitidUniqueness(pair.records, FindingSink(found));
        AppendFindingsText(expected, found);
    }
    for (const bool atOnce : {false, true}) {
        Transactions all(fitids);
        std::vector<Finding> findings;
        if (atOnce) {
            CheckFitidUniqueness(all.records, FindingSink(findings), SpreadBackwardsAtOnce);
        } else {
            CheckFitidUniqueness(all.records, FindingSink(findings));
        }
        std::string text;
        AppendFindingsText(text, findings);
        EXPECT_TRUE(text == expected) << atOnce;
        ASSERT_EQ(findings.size(), repeated.size()) << atOnce;
        std::size_t marked = 0;
        for (std::size_t i = 0; i < all.records.size(); ++i) {
            marked += all.records[i]->findingCode == FindingCode::DuplicateFitid ? 1 : 0;
        }
        EXPECT_EQ(marked, repeated.size()) << atOnce;
        for (std::size_t f = 0; f < findings.size(); ++f) {
            ASSERT_EQ(findings[f].record, all.records[repeated[f]]) << atOnce << " " << f;
            EXPECT_EQ(findings[f].value, fitids[repeated[f]]);
            // The repeat points at the first record's FITID itself.
            EXPECT_EQ(findings[f].first.data(), all.records[firstOf[f]]->FITID().data()) << atOnce << " " << f;
        }
    }
}

}  // namespace
