#include "checks/PaymentSigns.h"

#include "checks/SignedElement.h"
#include "model/Codes.h"

void CheckPaymentSigns(RecordList& payments, FindingSink out) {
    for (OfxRecord* record : payments) {
        SignFindings findings;
        CheckElementSign(*record, NumericElements::TRNAMT, SignRule::GreaterOrEqualZero, findings);
        if (!findings.empty()) {
            // Each context line ends by opening the next with a tab.
            std::string header;
            header.append("ERROR in ").append(record->aggregateName).append(":\r\n\t");
            header.append("<SRVRTID>").append(record->SRVRTID()).append("\r\n\t");
            ReportSignFindings(out, *record, "ERROR", header, findings);
            record->findingCode = FindingCode::Sign;
        }
    }
}
