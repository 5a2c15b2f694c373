#include "checks/PaymentSigns.h"

#include "checks/SignedElement.h"
#include "model/Codes.h"

void CheckPaymentSigns(RecordSpan payments, FindingSink out) {
    for (OfxRecord* record : payments) {
        SignFindings findings;
        CheckElementSign(*record, NumericElements::TRNAMT, SignRule::GreaterOrEqualZero, findings);
        if (!findings.empty()) {
            ReportSignErrors(out, *record, ContextIndent::Tab, {{Tags::SRVRTID, record->SRVRTID()}}, findings);
            RecordFinding(*record, FindingCode::Sign);
        }
    }
}
