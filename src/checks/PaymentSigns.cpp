/*
 * Tests the TRNAMT of each payment: an amount of -5 gives one finding and marks the record, while
 * zero passes.
 */
#include "checks/PaymentSigns.h"

#include "checks/SignedElement.h"
#include "model/Codes.h"

void CheckPaymentSigns(RecordSpan payments, FindingSink out) {
    for (OfxRecord* record : payments) {
        SignFindings findings(*record, SignContext::Payment, kError);
        if (!findings.Check(NumericElements::TRNAMT, SignRule::GreaterOrEqualZero)) {
            findings.ReportTo(out);
            RecordFinding(*record, FindingCode::Sign);
        }
    }
}
