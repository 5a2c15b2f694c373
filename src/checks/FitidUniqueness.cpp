#include "checks/FitidUniqueness.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

#include "checks/Tags.h"
#include "checks/TextSet.h"
#include "model/Codes.h"

namespace {

// A collection this large is looked through in parts: below it one pass
// takes a few milliseconds, little more than setting the parts up.
constexpr std::size_t kPartsFrom = 65536;
// The parts of a large collection, a power of two: a part is told by the
// top bits of the hash, which TextSet's slots do not use.
constexpr std::size_t kParts = 16;
constexpr int kPartShift = 32 - std::countr_zero(kParts);
// FITIDs are hashed in pieces of this many records.
constexpr std::size_t kHashPiece = 65536;

void ReportDuplicate(OfxRecord& record, std::string_view first, const FindingSink& out) {
    RecordFinding(record, FindingCode::DuplicateFitid);
    out.Add({.check = CheckIds::kFitidUniqueness,
             .severity = kError,
             .kind = FindingKind::DuplicateFitid,
             .record = &record,
             .element = Tags::FITID,
             .value = record.FITID(),
             .first = first});
}

}  // namespace

void CheckFitidUniqueness(RecordList& records, FindingSink out, const Spread& spread) {
    if (records.size() < kPartsFrom) {
        TextSet seen(records.size());
        std::string_view first;
        for (OfxRecord* record : records) {
            if (!seen.Insert(record->FITID(), &first)) {
                ReportDuplicate(*record, first, out);
            }
        }
        return;
    }
    // Each FITID with its hash, so that the parts read neither the records
    // nor, but for a hash that matches, the file's text.
    struct Key {
        const char* data;
        std::uint32_t size;
        std::uint32_t hash;
    };
    const std::size_t count = records.size();
    std::vector<Key> keys(count);
    spread((count + kHashPiece - 1) / kHashPiece, [&](std::size_t piece) {
        const std::size_t end = std::min(count, (piece + 1) * kHashPiece);
        for (std::size_t i = piece * kHashPiece; i < end; ++i) {
            const std::string_view fitid = records[i]->FITID();
            keys[i] = {fitid.data(), static_cast<std::uint32_t>(fitid.size()), TextSet::HashOf(fitid)};
        }
    });
    // The records' indexes part by part, in collection order within each
    // (a collection of a file under 4 GiB counts its records in 32 bits).
    std::array<std::size_t, kParts + 1> partBegin{};
    for (const Key& key : keys) {
        ++partBegin[(key.hash >> kPartShift) + 1];
    }
    for (std::size_t part = 0; part < kParts; ++part) {
        partBegin[part + 1] += partBegin[part];
    }
    std::vector<std::uint32_t> byPart(count);
    std::array<std::size_t, kParts> partEnd{};
    std::copy_n(partBegin.begin(), kParts, partEnd.begin());
    for (std::size_t i = 0; i < count; ++i) {
        byPart[partEnd[keys[i].hash >> kPartShift]++] = static_cast<std::uint32_t>(i);
    }
    // Each part lists its repeats, with the FITID they repeat, so that the
    // parts touch nothing of each other's.
    struct Repeat {
        std::uint32_t index;
        std::string_view first;
    };
    std::array<std::vector<Repeat>, kParts> repeats;
    spread(kParts, [&](std::size_t part) {
        TextSet seen(partBegin[part + 1] - partBegin[part]);
        std::string_view first;
        for (std::size_t at = partBegin[part]; at < partBegin[part + 1]; ++at) {
            const Key& key = keys[byPart[at]];
            if (!seen.Insert(std::string_view(key.data, key.size), key.hash, &first)) {
                repeats[part].push_back({byPart[at], first});
            }
        }
    });
    std::vector<Repeat> all;
    for (std::vector<Repeat>& part : repeats) {
        all.insert(all.end(), part.begin(), part.end());
    }
    // In collection order, as one pass reports them.
    std::sort(all.begin(), all.end(), [](const Repeat& a, const Repeat& b) { return a.index < b.index; });
    for (const Repeat& repeat : all) {
        ReportDuplicate(*records[repeat.index], repeat.first, out);
    }
}
