// Records live in the arena of their file: fresh whatever the memory held
// before, apart from every other arena's, and gone with Clear.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string_view>
#include <thread>
#include <vector>

#include "model/RecordArena.h"

namespace {

constexpr std::string_view kUsed = "used";

TEST(RecordArena, RecordsAreFreshAndDistinctAcrossBlocks) {
    RecordArena arena;
    std::vector<OfxRecord*> records;
    // Enough records to fill several blocks, up to the largest.
    for (int count = 0; count < 40'000; ++count) {
        OfxRecord* record = arena.New();
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(record) % alignof(OfxRecord), 0u);
        // A fresh record has none of the elements, not even empty ones.
        EXPECT_EQ(record->FITID().data(), nullptr);
        EXPECT_EQ(record->TOTAL().data(), nullptr);
        EXPECT_EQ(record->findingCode, 0);
        record->text = kUsed.data();
        record->SetText(Field::FITID, kUsed);
        record->SetText(Field::TOTAL, kUsed.substr(0, 0));
        record->findingCode = 9;
        records.push_back(record);
    }
    const std::set<OfxRecord*> distinct(records.begin(), records.end());
    EXPECT_EQ(distinct.size(), records.size());
    // Records never overlap: each lies at least a record's size from the next.
    auto at = distinct.begin();
    for (auto next = std::next(at); next != distinct.end(); at = next++) {
        EXPECT_GE(reinterpret_cast<const char*>(*next) - reinterpret_cast<const char*>(*at),
                  static_cast<std::ptrdiff_t>(sizeof(OfxRecord)));
    }
    arena.Clear();
    // After Clear the arena starts again, with fresh records.
    OfxRecord* again = arena.New();
    EXPECT_EQ(again->FITID().data(), nullptr);
    EXPECT_EQ(again->findingCode, 0);
}

// Two arenas filled on two threads at once never hand out the same memory.
TEST(RecordArena, ArenasOnTwoThreadsShareNothing) {
    std::vector<OfxRecord*> first;
    std::vector<OfxRecord*> second;
    RecordArena arenaOne;
    RecordArena arenaTwo;
    auto fill = [](RecordArena& arena, std::vector<OfxRecord*>& records, std::int32_t mark) {
        for (int count = 0; count < 20'000; ++count) {
            OfxRecord* record = arena.New();
            record->findingCode = mark;
            records.push_back(record);
        }
    };
    std::thread one(fill, std::ref(arenaOne), std::ref(first), 1);
    std::thread two(fill, std::ref(arenaTwo), std::ref(second), 2);
    one.join();
    two.join();
    std::set<OfxRecord*> all(first.begin(), first.end());
    all.insert(second.begin(), second.end());
    EXPECT_EQ(all.size(), first.size() + second.size());
    for (const OfxRecord* record : first) {
        ASSERT_EQ(record->findingCode, 1);
    }
    for (const OfxRecord* record : second) {
        ASSERT_EQ(record->findingCode, 2);
    }
}

}  // namespace
