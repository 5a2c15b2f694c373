#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "checks/Finding.h"
#include "model/OfxRecord.h"

// The banking transaction types, by their TRNTYPE names.
enum class TrnType : std::int32_t {
    CREDIT = 0,
    DEBIT = 1,
    INT = 2,
    DIV = 3,
    FEE = 4,
    SRVCHG = 5,
    DEP = 6,
    ATM = 7,
    POS = 8,
    XFER = 9,
    CHECK = 10,
    PAYMENT = 11,
    CASH = 12,
    DIRECTDEP = 13,
    DIRECTDEBIT = 14,
    REPEATPMT = 15,
    OTHER = 16,
};

// The type whose name equals the whole text, case-sensitively and without
// trimming; OTHER for any other text, the empty one included.
TrnType TrnTypeFromText(std::string_view text);

// Sign rules of the banking transactions: the sign of TRNAMT must agree with
// the direction of TRNTYPE.
void CheckStmtTranSigns(RecordSpan stmtTrans, FindingSink out);
