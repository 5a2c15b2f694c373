#include "checks/PositionSigns.h"

#include "checks/SignedElement.h"
#include "model/Codes.h"

void CheckPositionSigns(RecordList& positions, std::string& reportText) {
    for (OfxRecord* record : positions) {
        std::string findings;
        if (record->POSTYPE == "LONG") {
            CheckElementSign(*record, NumericElements::UNITS, SignRule::GreaterOrEqualZero, findings);
            if (!findings.empty()) {
                reportText.append("WARNING: Negative LONG positions skipped. ")
                    .append(record->aggregateName)
                    .append(":\r\n\t");
                reportText.append("<UNIQUEID>").append(record->UNIQUEID).append("\r\n\t");
                reportText.append(findings);
                record->findingCode = FindingCode::Sign;
            }
        } else {
            // SHORT, an absent type and "LONG" in any other case alike.
            reportText.append("WARNING: SHORT positions skipped. ")
                .append(record->aggregateName)
                .append(":\r\n\t");
            reportText.append("<UNIQUEID>").append(record->UNIQUEID).append("\r\n\r\n");
            record->findingCode = FindingCode::NotLong;
        }
    }
}
