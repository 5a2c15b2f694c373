#include "checks/FitidUniqueness.h"

#include <string_view>
#include <unordered_set>

#include "model/Codes.h"

void CheckFitidUniqueness(RecordList& records, std::string& reportText) {
    std::unordered_set<std::string_view> seen;
    seen.reserve(records.size());
    for (const auto& record : records) {
        if (seen.insert(record->FITID).second) {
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
