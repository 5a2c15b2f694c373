// A record made by the arena holds exactly its draft's fields in the room of
// the slots its kind has: read back equal, apart from every other record and
// every other arena's, and gone with Clear.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "KindFields.h"
#include "model/RecordArena.h"

namespace {

using kind_fields::FieldAt;
using kind_fields::kFieldNames;
using kind_fields::kKinds;

constexpr std::uint32_t kAllFields = UINT32_MAX >> (32 - kFieldCount);

// The text the drafts' fields view: every field's own value, between blanks.
const std::string& Text() {
    static const std::string text = [] {
        std::string all = " ";
        for (const std::string_view name : kFieldNames) {
            all.append(name).append("-value ");
        }
        return all;
    }();
    return text;
}

std::string_view Found(Field field) {
    const std::string_view name = kFieldNames[static_cast<std::size_t>(field)];
    return std::string_view(Text()).substr(Text().find(std::string(" ").append(name).append("-value ")) + 1,
                                           name.size() + 6);
}

// What a draft's field holds: the element's value, an empty value, or none.
enum class Value { Found, Empty, Absent, Mixed };

std::string_view ValueOf(Field field, Value value) {
    if (value == Value::Mixed) {
        value = static_cast<Value>(static_cast<std::size_t>(field) % 3);
    }
    switch (value) {
    case Value::Found: return Found(field);
    case Value::Empty: return Found(field).substr(0, 0);
    default: return {};
    }
}

RecordDraft Draft(std::uint32_t mask, Value value, std::int32_t tokenId = 0) {
    RecordDraft draft;
    draft.text = Text().data();
    draft.aggregateName = "<NAME>";
    draft.aggregateOffset = 77;
    draft.category = 4;
    draft.tokenId = tokenId;
    draft.findingCode = 6;
    for (std::size_t index = 0; index < kFieldCount; ++index) {
        if ((mask & FieldBit(FieldAt(index))) != 0) {
            draft.SetText(FieldAt(index), ValueOf(FieldAt(index), value));
        }
    }
    return draft;
}

// The same view: the same place and length, so that null and empty differ.
bool Same(std::string_view left, std::string_view right) {
    return left.data() == right.data() && left.size() == right.size();
}

// Every field and the header of the record as the draft has them.
void ExpectAsDraft(const OfxRecord& record, const RecordDraft& draft, const std::string& what) {
    EXPECT_EQ(record.FieldMask(), draft.FieldMask()) << what;
    for (std::size_t index = 0; index < kFieldCount; ++index) {
        EXPECT_TRUE(Same(record.Text(FieldAt(index)), draft.Text(FieldAt(index))))
            << what << ", field " << kFieldNames[index] << ": \"" << record.Text(FieldAt(index)) << '"';
    }
    EXPECT_EQ(record.text, draft.text) << what;
    EXPECT_EQ(record.aggregateName, draft.aggregateName) << what;
    EXPECT_EQ(record.aggregateOffset, draft.aggregateOffset) << what;
    EXPECT_EQ(record.category, draft.category) << what;
    EXPECT_EQ(record.tokenId, draft.tokenId) << what;
    EXPECT_EQ(record.findingCode, draft.findingCode) << what;
}

TEST(RecordArena, EachKindsRecordReadsBackItsDraftInTheRoomOfItsSlots) {
    RecordArena arena;
    const OfxRecord* previous = nullptr;
    std::size_t previousBytes = 0;
    for (const auto& kind : kKinds) {
        for (const Value value : {Value::Found, Value::Empty, Value::Absent, Value::Mixed}) {
            const std::string what = std::string(kind.name) + ", values " + std::to_string(int(value));
            const RecordDraft draft = Draft(kind.mask, value);
            const OfxRecord* record = arena.New(draft);
            ExpectAsDraft(*record, draft, what);
            // All of them fit in the first block: each right after the one before.
            if (previous != nullptr) {
                EXPECT_EQ(reinterpret_cast<const char*>(record) - reinterpret_cast<const char*>(previous),
                          static_cast<std::ptrdiff_t>(previousBytes))
                    << what;
            }
            previous = record;
            previousBytes = OfxRecord::BytesFor(kind.mask);
        }
    }
    // A banking transaction takes 64 bytes, a debt trade 160, as against 272
    // for a record with every field.
    EXPECT_EQ(OfxRecord::BytesFor(kKinds[27].mask), 64u);
    EXPECT_EQ(OfxRecord::BytesFor(kKinds[0].mask), 160u);
    EXPECT_EQ(OfxRecord::BytesFor(kAllFields), 272u);
}

// The slot lookup at both ends of the fields, with neighbours and without;
// setting a field on a built record changes its slot and no other.
TEST(OfxRecord, SetTextChangesOnlyTheFieldsOwnSlot) {
    const std::uint32_t first = FieldBit(Field::FITID);
    const std::uint32_t last = FieldBit(Field::TRNAMT);
    for (const std::uint32_t mask :
         {first, last, first | last, kAllFields, kKinds[0].mask, kAllFields & ~first, kAllFields & ~last}) {
        RecordArena arena;
        const RecordDraft draft = Draft(mask, Value::Found);
        OfxRecord& record = *arena.New(draft);
        const std::string what = "mask " + std::to_string(mask);
        ExpectAsDraft(record, draft, what);
        RecordDraft expected = draft;
        for (std::size_t index = 0; index < kFieldCount; ++index) {
            const Field field = FieldAt(index);
            if ((mask & FieldBit(field)) == 0) {
                continue;
            }
            // Another element's value, then none, then an empty one.
            const std::string_view other = Found(FieldAt((index + 1) % kFieldCount));
            for (const std::string_view value : {other, std::string_view(), other.substr(0, 0)}) {
                record.SetText(field, value);
                expected.SetText(field, value);
                ExpectAsDraft(record, expected, what + " after setting " + std::string(kFieldNames[index]));
            }
        }
    }
}

#ifndef NDEBUG
TEST(OfxRecordDeathTest, SettingAFieldWithoutASlotIsAProgrammingError) {
    RecordArena arena;
    OfxRecord& record = *arena.New(Draft(kKinds[27].mask, Value::Found));
    EXPECT_DEATH(record.SetText(Field::PARVALUE, Found(Field::PARVALUE)), "slot");
}
#endif

// The first block holds 64 KB: 240 records with every field (272 bytes) and
// 256 bytes over. A record of 256 bytes fills it to the last byte; one of 264
// does not fit and starts the next block, as does any record after a full one.
TEST(RecordArena, ARecordThatDoesNotFitStartsTheNextBlock) {
    constexpr std::size_t kBlockBytes = std::size_t{64} << 10;
    constexpr std::size_t kFullRecords = kBlockBytes / 272;
    const std::uint32_t fitsExactly = kAllFields & ~FieldBit(Field::FITID) & ~FieldBit(Field::TRNAMT);
    const std::uint32_t tooLarge = kAllFields & ~FieldBit(Field::TRNAMT);
    ASSERT_EQ(kFullRecords * 272 + OfxRecord::BytesFor(fitsExactly), kBlockBytes);
    ASSERT_GT(kFullRecords * 272 + OfxRecord::BytesFor(tooLarge), kBlockBytes);

    for (const std::uint32_t boundary : {fitsExactly, tooLarge}) {
        RecordArena arena;
        std::vector<std::pair<const OfxRecord*, RecordDraft>> made;
        for (std::size_t count = 0; count < kFullRecords; ++count) {
            const RecordDraft draft = Draft(kAllFields, count % 2 == 0 ? Value::Found : Value::Mixed);
            made.emplace_back(arena.New(draft), draft);
        }
        const char* blockStart = reinterpret_cast<const char*>(made.front().first);
        const char* blockEnd = blockStart + kBlockBytes;
        const RecordDraft atBoundary = Draft(boundary, Value::Found);
        const OfxRecord* last = arena.New(atBoundary);
        made.emplace_back(last, atBoundary);
        const RecordDraft small = Draft(FieldBit(Field::TRNAMT), Value::Found);
        const OfxRecord* after = arena.New(small);
        made.emplace_back(after, small);

        const char* lastAt = reinterpret_cast<const char*>(last);
        const char* afterAt = reinterpret_cast<const char*>(after);
        if (boundary == fitsExactly) {
            EXPECT_EQ(lastAt, blockStart + kFullRecords * 272);
            EXPECT_TRUE(afterAt < blockStart || afterAt >= blockEnd);
        } else {
            EXPECT_TRUE(lastAt < blockStart || lastAt >= blockEnd);
            EXPECT_EQ(afterAt, lastAt + OfxRecord::BytesFor(boundary));
        }
        // Nothing made later wrote over an earlier record.
        for (std::size_t at = 0; at < made.size(); ++at) {
            ExpectAsDraft(*made[at].first, made[at].second, "record " + std::to_string(at));
        }
    }
}

// Records of every size, over every block up to the largest, never overlap,
// each holds what it was made from however many came after, and after Clear
// the arena makes records again.
TEST(RecordArena, RecordsOfEverySizeStayApartAcrossBlocks) {
    RecordArena arena;
    std::vector<std::pair<const OfxRecord*, std::uint32_t>> made;
    // Enough records to fill several blocks, up to the largest (4 MB).
    for (std::size_t count = 0; count < 60'000; ++count) {
        const std::uint32_t mask = kKinds[count % kKinds.size()].mask;
        made.emplace_back(arena.New(Draft(mask, Value::Mixed, static_cast<std::int32_t>(count))), mask);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(made.back().first) % alignof(OfxRecord), 0u);
    }
    for (std::size_t at = 0; at < made.size(); ++at) {
        const auto& [record, mask] = made[at];
        const RecordDraft draft = Draft(mask, Value::Mixed, static_cast<std::int32_t>(at));
        ExpectAsDraft(*record, draft, "record " + std::to_string(at));
    }
    std::sort(made.begin(), made.end());
    for (std::size_t at = 1; at < made.size(); ++at) {
        ASSERT_GE(reinterpret_cast<const char*>(made[at].first) - reinterpret_cast<const char*>(made[at - 1].first),
                  static_cast<std::ptrdiff_t>(OfxRecord::BytesFor(made[at - 1].second)));
    }
    arena.Clear();
    const RecordDraft draft = Draft(kAllFields, Value::Found);
    ExpectAsDraft(*arena.New(draft), draft, "after Clear");
}

// Two arenas filled on two threads at once never hand out the same memory.
TEST(RecordArena, ArenasOnTwoThreadsShareNothing) {
    std::vector<OfxRecord*> first;
    std::vector<OfxRecord*> second;
    RecordArena arenaOne;
    RecordArena arenaTwo;
    auto fill = [](RecordArena& arena, std::vector<OfxRecord*>& records, std::int32_t mark) {
        for (int count = 0; count < 20'000; ++count) {
            OfxRecord* record =
                arena.New(Draft(kKinds[static_cast<std::size_t>(count) % kKinds.size()].mask, Value::Found));
            record->findingCode = mark;
            records.push_back(record);
        }
    };
    std::thread one(fill, std::ref(arenaOne), std::ref(first), 1);
    std::thread two(fill, std::ref(arenaTwo), std::ref(second), 2);
    one.join();
    two.join();
    std::vector<OfxRecord*> all = first;
    all.insert(all.end(), second.begin(), second.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    for (const OfxRecord* record : first) {
        ASSERT_EQ(record->findingCode, 1);
    }
    for (const OfxRecord* record : second) {
        ASSERT_EQ(record->findingCode, 2);
    }
}

}  // namespace
