/*
 * Adapts the content checks, which take differing sets of record collections, to the one function
 * pointer type that CheckStep holds, and lists them in running order. A step's run function gets
 * the whole StatementRecords and passes on just the collections its check takes, with the sink for
 * its findings.
 */
#include "analysis/CheckSequence.h"

#include "checks/AccruedInterest.h"
#include "checks/FitidUniqueness.h"
#include "checks/SecurityTypes.h"
#include "checks/SecurityUniqueness.h"
#include "checks/SignCorrectness.h"
#include "checks/Totals.h"

namespace {

// Each check receives the collections it takes, in the builder's order.
void RunSecurityTypes(StatementRecords& records, FindingSink out) {
    CheckSecurityTypes(records.invTrans, records.positions, records.securities, out);
}

void RunSecurityUniqueness(StatementRecords& records, FindingSink out) {
    CheckSecurityUniqueness(records.invTrans, records.positions, records.securities, out);
}

void RunInvTranFitidUniqueness(StatementRecords& records, FindingSink out) {
    CheckFitidUniqueness(records.invTrans, out);
}

void RunStmtTranFitidUniqueness(StatementRecords& records, FindingSink out) {
    CheckFitidUniqueness(records.stmtTrans, out);
}

void RunSignCheck(StatementRecords& records, FindingSink out) {
    CheckSigns(records.invTrans, records.positions, records.securities, records.stmtTrans,
               records.payments, out);
}

void RunTotals(StatementRecords& records, FindingSink out) {
    CheckTotals(records.invTrans, records.positions, records.securities, out);
}

void RunAccruedInterest(StatementRecords& records, FindingSink out) {
    CheckAccruedInterest(records.invTrans, records.positions, records.securities, records.stmtTrans,
                         out);
}

}  // namespace

// The last two entries set readsEarlierFindings, so they must stay below the checks whose recorded
// findings they read; the other five leave it false. FITID uniqueness takes two steps: the second
// has an empty progress line, so a single-file run announces both with one line, while a directory
// run's report heads each by its own.
const std::array<CheckStep, 7> kCheckSequence = {{
    {"Verifying Security Types\r\n", "Verifying Security Types\r\n", RunSecurityTypes},
    {"Verifying Security Uniqueness\r\n", "Verifying Security Uniqueness\r\n", RunSecurityUniqueness},
    {"Verifying FITID Uniqueness\r\n", "Verifying Inv FITID Uniqueness\r\n", RunInvTranFitidUniqueness},
    {"", "Verifying Stmt FITID Uniqueness\r\n", RunStmtTranFitidUniqueness},
    {"Verifying Sign Correctness\r\n", "Verifying Sign Correctness\r\n", RunSignCheck},
    {"Verifying Total Calculations\r\n", "Verifying Total Calculations\r\n", RunTotals, true},
    {"Verifying Other\r\n", "Verifying Other\r\n", RunAccruedInterest, true},
}};
