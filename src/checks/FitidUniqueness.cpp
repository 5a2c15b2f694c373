#include "checks/FitidUniqueness.h"

#include <string_view>

#include "checks/ReportLines.h"
#include "checks/TextSet.h"
#include "model/Codes.h"

namespace {

constexpr std::string_view kDuplicate = "Duplicate FITID in ";

}  // namespace

void CheckFitidUniqueness(RecordList& records, FindingSink out) {
    std::string& reportText = out.Text();
    TextSet seen(records.size());
    for (OfxRecord* record : records) {
        if (seen.Insert(record->FITID())) {
            continue;
        }
        RecordFinding(*record, FindingCode::DuplicateFitid);
        const std::size_t begin = reportText.size();
        ReportLines(reportText)
            .Heading(kError, {kDuplicate, record->aggregateName})
            .Field(Tags::FITID, record->FITID())
            .End();
        if (out.Collecting()) {
            out.Add({CheckIds::kFitidUniqueness, kError, record, Tags::FITID, record->FITID(), {},
                     std::string(kDuplicate).append(record->aggregateName), {}},
                    begin);
        }
    }
}
