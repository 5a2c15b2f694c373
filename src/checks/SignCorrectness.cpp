/*
 * Calls the sign checks of the five collections in turn with the same sink, so the order of these
 * calls is the order in which findings reach it.
 */
#include "checks/SignCorrectness.h"

#include "checks/InvTranSigns.h"
#include "checks/PaymentSigns.h"
#include "checks/PositionSigns.h"
#include "checks/SecuritySigns.h"
#include "checks/StmtTranSigns.h"

void CheckSigns(RecordList& invTrans, RecordList& positions, RecordList& securities,
                RecordList& stmtTrans, RecordList& payments, FindingSink out) {
    CheckInvTranSigns(invTrans, out);
    CheckPositionSigns(positions, out);
    CheckSecuritySigns(securities, out);
    CheckStmtTranSigns(stmtTrans, out);
    CheckPaymentSigns(payments, out);
}
