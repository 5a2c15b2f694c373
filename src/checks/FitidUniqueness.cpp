#include "checks/FitidUniqueness.h"

#include <string_view>

#include "checks/TextSet.h"
#include "model/Codes.h"
#include "model/RecordPrefetch.h"

void CheckFitidUniqueness(RecordList& records, std::string& reportText) {
    TextSet seen(records.size());
    for (std::size_t at = 0; at < records.size(); ++at) {
        PrefetchText(records, at, &OfxRecord::FITID);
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
