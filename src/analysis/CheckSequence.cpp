#include "analysis/CheckSequence.h"

#include "checks/AccruedInterest.h"
#include "checks/FitidUniqueness.h"
#include "checks/SecurityTypes.h"
#include "checks/SecurityUniqueness.h"
#include "checks/SignCorrectness.h"
#include "checks/Totals.h"

namespace {

// Each check receives the collections it takes, in the builder's order.
void RunSecurityTypes(StatementRecords& records, std::string& report) {
    CheckSecurityTypes(records.invTrans, records.positions, records.securities, report);
}

void RunSecurityUniqueness(StatementRecords& records, std::string& report) {
    CheckSecurityUniqueness(records.invTrans, records.positions, records.securities, report);
}

void RunInvTranFitidUniqueness(StatementRecords& records, std::string& report) {
    CheckFitidUniqueness(records.invTrans, report);
}

void RunStmtTranFitidUniqueness(StatementRecords& records, std::string& report) {
    CheckFitidUniqueness(records.stmtTrans, report);
}

void RunSignCheck(StatementRecords& records, std::string& report) {
    CheckSigns(records.invTrans, records.positions, records.securities, records.stmtTrans,
               records.payments, report);
}

void RunTotals(StatementRecords& records, std::string& report) {
    CheckTotals(records.invTrans, records.positions, records.securities, report);
}

void RunAccruedInterest(StatementRecords& records, std::string& report) {
    CheckAccruedInterest(records.invTrans, records.positions, records.securities, records.stmtTrans,
                         report);
}

}  // namespace

const std::array<CheckStep, 7> kCheckSequence = {{
    {"Verifying Security Types\r\n", "Verifying Security Types\r\n", RunSecurityTypes},
    {"Verifying Security Uniqueness\r\n", "Verifying Security Uniqueness\r\n", RunSecurityUniqueness},
    {"Verifying FITID Uniqueness\r\n", "Verifying Inv FITID Uniqueness\r\n", RunInvTranFitidUniqueness},
    {"", "Verifying Stmt FITID Uniqueness\r\n", RunStmtTranFitidUniqueness},
    {"Verifying Sign Correctness\r\n", "Verifying Sign Correctness\r\n", RunSignCheck},
    {"Verifying Total Calculations\r\n", "Verifying Total Calculations\r\n", RunTotals},
    {"Verifying Other\r\n", "Verifying Other\r\n", RunAccruedInterest},
}};
