/*
 * Sets the order of the content checks and adapts their differing parameters to the two function
 * shapes a CheckPart can hold. Each step in kCheckSequence points to a table of parts, and each
 * part names a collection and the pass made over it. CheckStep::Run makes the parts one after the
 * other on the calling thread's records, while the flags in the tables say which parts may be
 * split and which steps depend on others. The adapters pass the piece they are given, and take any
 * other collections from records.
 */
#include "checks/CheckSequence.h"

#include "checks/AccruedInterest.h"
#include "checks/FitidUniqueness.h"
#include "checks/InvTranSigns.h"
#include "checks/PaymentSigns.h"
#include "checks/PositionSigns.h"
#include "checks/SecuritySigns.h"
#include "checks/SecurityTypes.h"
#include "checks/SecurityUniqueness.h"
#include "checks/StmtTranSigns.h"
#include "checks/Totals.h"

namespace {

// Each pass receives the collections it takes, in the builder's order.
void TransactionSecurityTypes(StatementRecords& records, RecordSpan piece, FindingSink out) {
    CheckTransactionSecurityTypes(piece, records.securities, out);
}

void PositionSecurityTypes(StatementRecords& records, RecordSpan piece, FindingSink out) {
    CheckPositionSecurityTypes(piece, records.securities, out);
}

// The piece goes unused because a repeat can only be seen against the whole collection, which is
// taken from records.
void SecurityUniqueness(StatementRecords& records, RecordSpan /*securities*/, FindingSink out) {
    CheckSecurityUniqueness(records.invTrans, records.positions, records.securities, out);
}

// Takes no piece: the check gets the whole collection and splits the work itself through spread.
void InvTranFitidUniqueness(StatementRecords& records, FindingSink out, const Spread& spread) {
    CheckFitidUniqueness(records.invTrans, out, spread);
}

void StmtTranFitidUniqueness(StatementRecords& records, FindingSink out, const Spread& spread) {
    CheckFitidUniqueness(records.stmtTrans, out, spread);
}

void InvTranSigns(StatementRecords&, RecordSpan piece, FindingSink out) { CheckInvTranSigns(piece, out); }
void PositionSigns(StatementRecords&, RecordSpan piece, FindingSink out) { CheckPositionSigns(piece, out); }
void SecuritySigns(StatementRecords&, RecordSpan piece, FindingSink out) { CheckSecuritySigns(piece, out); }
void StmtTranSigns(StatementRecords&, RecordSpan piece, FindingSink out) { CheckStmtTranSigns(piece, out); }
void PaymentSigns(StatementRecords&, RecordSpan piece, FindingSink out) { CheckPaymentSigns(piece, out); }

void Totals(StatementRecords& records, RecordSpan piece, FindingSink out) {
    CheckTotals(piece, records.positions, records.securities, out);
}

void AccruedInterest(StatementRecords& records, RecordSpan piece, FindingSink out) {
    CheckAccruedInterest(piece, records.positions, records.securities, records.stmtTrans, out);
}

using Records = StatementRecords;

// Both passes work record by record against the securities, so each collection may be cut into
// pieces.
constexpr CheckPart kSecurityTypes[] = {
    {&Records::invTrans, TransactionSecurityTypes, true},
    {&Records::positions, PositionSecurityTypes, true},
};
// Not by record: two equal securities in different pieces would not be compared with each other.
constexpr CheckPart kSecurityUniqueness[] = {{&Records::securities, SecurityUniqueness, false}};
// run is null here, so a caller must test runSpread before calling run.
constexpr CheckPart kInvTranFitids[] = {{&Records::invTrans, nullptr, false, InvTranFitidUniqueness}};
constexpr CheckPart kStmtTranFitids[] = {{&Records::stmtTrans, nullptr, false, StmtTranFitidUniqueness}};
// The sign rules of every collection, in the collections' order.
constexpr CheckPart kSigns[] = {
    {&Records::invTrans, InvTranSigns, true},    {&Records::positions, PositionSigns, true},
    {&Records::securities, SecuritySigns, true}, {&Records::stmtTrans, StmtTranSigns, true},
    {&Records::payments, PaymentSigns, true},
};
constexpr CheckPart kTotals[] = {{&Records::invTrans, Totals, true}};
constexpr CheckPart kAccruedInterest[] = {{&Records::invTrans, AccruedInterest, true}};

}  // namespace

void CheckStep::Run(StatementRecords& records, FindingSink out) const {
    for (const CheckPart& part : parts) {
        if (part.runSpread != nullptr) {
            part.runSpread(records, out, SpreadInOrder);
        } else {
            // The whole collection is passed as a single piece, which gives the findings in the
            // collection's order.
            part.run(records, records.*part.collection, out);
        }
    }
}

// The two booleans are readsEarlierFindings and changesRecords. The first step changes records, so
// the others must wait for it; the last two read earlier findings, so they must follow the steps
// before them. The fourth step's progress line is empty, so a single-file run announces both FITID
// steps with one line, while a directory report heads them separately.
const std::array<CheckStep, 7> kCheckSequence = {{
    {"Verifying Security Types\r\n", "Verifying Security Types\r\n", kSecurityTypes, false, true},
    {"Verifying Security Uniqueness\r\n", "Verifying Security Uniqueness\r\n", kSecurityUniqueness},
    {"Verifying FITID Uniqueness\r\n", "Verifying Inv FITID Uniqueness\r\n", kInvTranFitids},
    {"", "Verifying Stmt FITID Uniqueness\r\n", kStmtTranFitids},
    {"Verifying Sign Correctness\r\n", "Verifying Sign Correctness\r\n", kSigns},
    {"Verifying Total Calculations\r\n", "Verifying Total Calculations\r\n", kTotals, true},
    {"Verifying Other\r\n", "Verifying Other\r\n", kAccruedInterest, true},
}};
