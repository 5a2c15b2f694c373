#include "checks/PositionSigns.h"

#include <string_view>

#include "checks/SignedElement.h"
#include "model/Codes.h"

namespace {

constexpr std::string_view kNegativeLong = "Negative LONG positions skipped.";
constexpr std::string_view kShort = "SHORT positions skipped.";

}  // namespace

void CheckPositionSigns(RecordSpan positions, FindingSink out) {
    for (OfxRecord* record : positions) {
        SignFindings findings;
        std::string header;
        ReportLines lines(header);
        if (record->POSTYPE() == "LONG") {
            CheckElementSign(*record, NumericElements::UNITS, SignRule::GreaterOrEqualZero, findings);
            if (!findings.empty()) {
                lines.Heading(kWarning, {kNegativeLong, " ", record->aggregateName})
                    .Field(Tags::UNIQUEID, record->UNIQUEID())
                    .Tab();
                ReportSignFindings(out, *record, kWarning, header, findings);
                RecordFinding(*record, FindingCode::Sign);
            }
        } else {
            // SHORT, an absent type and "LONG" in any other case alike.
            lines.Heading(kWarning, {kShort, " ", record->aggregateName})
                .Field(Tags::UNIQUEID, record->UNIQUEID())
                .End();
            findings.breaks.push_back({Tags::POSTYPE, record->POSTYPE(), std::string(kShort)});
            ReportSignFindings(out, *record, kWarning, header, findings);
            RecordFinding(*record, FindingCode::NotLong);
        }
    }
}
