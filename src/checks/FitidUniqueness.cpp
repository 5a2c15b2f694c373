#include "checks/FitidUniqueness.h"

#include <string_view>

#include "checks/TextSet.h"
#include "model/Codes.h"
#include "model/RecordPrefetch.h"

namespace {

// The FITID a few records ahead, whose text was asked for before, gives the
// slot to ask for next.
constexpr std::size_t kSlotsAhead = 4;

}  // namespace

void CheckFitidUniqueness(RecordList& records, std::string& reportText) {
    TextSet seen(records.size());
    for (std::size_t at = 0; at < records.size(); ++at) {
        PrefetchText(records, at, &OfxRecord::FITID);
        if (at + kSlotsAhead < records.size()) {
            seen.Prefetch(records[at + kSlotsAhead]->FITID);
        }
        const auto& record = records[at];
        if (seen.Insert(record->FITID)) {
            continue;
        }
        record->findingCode = FindingCode::DuplicateFitid;
        reportText.append("ERROR: Duplicate FITID in ")
            .append(record->aggregateName)
            .append(":\r\n\t<FITID>")
            .append(record->FITID)
            .append("\r\n\r\n");
    }
}
