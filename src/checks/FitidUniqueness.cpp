#include "checks/FitidUniqueness.h"

#include <string_view>

#include "checks/TextSet.h"
#include "model/Codes.h"

void CheckFitidUniqueness(RecordList& records, FindingSink out) {
    std::string& reportText = out.Text();
    TextSet seen(records.size());
    for (OfxRecord* record : records) {
        if (seen.Insert(record->FITID())) {
            continue;
        }
        record->findingCode = FindingCode::DuplicateFitid;
        const std::size_t begin = reportText.size();
        reportText.append("ERROR: Duplicate FITID in ")
            .append(record->aggregateName)
            .append(":\r\n\t<FITID>")
            .append(record->FITID())
            .append("\r\n\r\n");
        if (out.Collecting()) {
            out.Add({CheckIds::kFitidUniqueness, "ERROR", record, "<FITID>", record->FITID(), {},
                     std::string("Duplicate FITID in ").append(record->aggregateName), {}},
                    begin);
        }
    }
}
