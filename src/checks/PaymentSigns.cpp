#include "checks/PaymentSigns.h"

#include "checks/SignedElement.h"
#include "model/Codes.h"

void CheckPaymentSigns(RecordList& payments, std::string& reportText) {
    for (OfxRecord* record : payments) {
        std::string findings;
        CheckElementSign(*record, NumericElements::TRNAMT, SignRule::GreaterOrEqualZero, findings);
        if (!findings.empty()) {
            // Each context line ends by opening the next with a tab.
            reportText.append("ERROR in ").append(record->aggregateName).append(":\r\n\t");
            reportText.append("<SRVRTID>").append(record->SRVRTID).append("\r\n\t");
            reportText.append(findings);
            record->findingCode = FindingCode::Sign;
        }
    }
}
