#include "checks/SignCorrectness.h"

#include "checks/InvTranSigns.h"
#include "checks/PaymentSigns.h"
#include "checks/PositionSigns.h"
#include "checks/SecuritySigns.h"
#include "checks/StmtTranSigns.h"

void CheckSigns(RecordList& invTrans, RecordList& positions, RecordList& securities,
                RecordList& stmtTrans, RecordList& payments, std::string& reportText) {
    CheckInvTranSigns(invTrans, reportText);
    CheckPositionSigns(positions, reportText);
    CheckSecuritySigns(securities, reportText);
    CheckStmtTranSigns(stmtTrans, reportText);
    CheckPaymentSigns(payments, reportText);
}
