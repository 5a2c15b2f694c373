#include "analysis/CheckSequence.h"

#include "checks/SignCorrectness.h"

namespace {

void RunSignCheck(StatementRecords& records, std::string& report) {
    CheckSigns(records.invTrans, records.positions, records.securities, records.stmtTrans,
               records.payments, report);
}

}  // namespace

const std::array<CheckStep, 7> kCheckSequence = {{
    {"Verifying Security Types\r\n", "Verifying Security Types\r\n", nullptr},
    {"Verifying Security Uniqueness\r\n", "Verifying Security Uniqueness\r\n", nullptr},
    {"Verifying FITID Uniqueness\r\n", "Verifying Inv FITID Uniqueness\r\n", nullptr},
    {"", "Verifying Stmt FITID Uniqueness\r\n", nullptr},
    {"Verifying Sign Correctness\r\n", "Verifying Sign Correctness\r\n", RunSignCheck},
    {"Verifying Total Calculations\r\n", "Verifying Total Calculations\r\n", nullptr},
    {"Verifying Other\r\n", "Verifying Other\r\n", nullptr},
}};
