#include "checks/FitidUniqueness.h"

#include <string_view>

#include "checks/TextSet.h"
#include "model/Codes.h"

void CheckFitidUniqueness(RecordList& records, std::string& reportText) {
    TextSet seen(records.size());
    for (OfxRecord* record : records) {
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
