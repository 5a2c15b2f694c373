#include "checks/PositionSigns.h"

#include "checks/SignedElement.h"
#include "model/Codes.h"

void CheckPositionSigns(RecordList& positions, FindingSink out) {
    for (OfxRecord* record : positions) {
        SignFindings findings;
        if (record->POSTYPE() == "LONG") {
            CheckElementSign(*record, NumericElements::UNITS, SignRule::GreaterOrEqualZero, findings);
            if (!findings.empty()) {
                std::string header("WARNING: Negative LONG positions skipped. ");
                header.append(record->aggregateName).append(":\r\n\t");
                header.append("<UNIQUEID>").append(record->UNIQUEID()).append("\r\n\t");
                ReportSignFindings(out, *record, "WARNING", header, findings);
                record->findingCode = FindingCode::Sign;
            }
        } else {
            // SHORT, an absent type and "LONG" in any other case alike.
            std::string header("WARNING: SHORT positions skipped. ");
            header.append(record->aggregateName).append(":\r\n\t");
            header.append("<UNIQUEID>").append(record->UNIQUEID()).append("\r\n\r\n");
            findings.breaks.push_back({"<POSTYPE>", record->POSTYPE(), "SHORT positions skipped."});
            ReportSignFindings(out, *record, "WARNING", header, findings);
            record->findingCode = FindingCode::NotLong;
        }
    }
}
