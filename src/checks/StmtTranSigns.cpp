/*
 * Tests the sign of TRNAMT in banking transactions against the direction of their type. The
 * TRNTYPE text is turned into a type, the type indexes its table row, and the row's rule, if it
 * has one, is checked. A broken rule is reported and marks the record.
 */
#include "checks/StmtTranSigns.h"

#include <array>
#include <cstddef>
#include <optional>

#include "checks/SignedElement.h"
#include "model/Codes.h"

namespace {

struct TrnTypeRow {
    TrnType type;
    std::string_view name;
    std::optional<SignRule> rule;  // on TRNAMT; none for types that go either way
};

// Money coming in is zero or positive, money going out zero or negative.
// Rows stand in code order, so a code indexes its row.
constexpr std::array<TrnTypeRow, 17> kTrnTypes = {{
    {TrnType::CREDIT, "CREDIT", SignRule::GreaterOrEqualZero},
    {TrnType::DEBIT, "DEBIT", SignRule::LessOrEqualZero},
    {TrnType::INT, "INT", std::nullopt},
    {TrnType::DIV, "DIV", SignRule::GreaterOrEqualZero},
    {TrnType::FEE, "FEE", SignRule::LessOrEqualZero},
    {TrnType::SRVCHG, "SRVCHG", SignRule::LessOrEqualZero},
    {TrnType::DEP, "DEP", SignRule::GreaterOrEqualZero},
    {TrnType::ATM, "ATM", std::nullopt},
    {TrnType::POS, "POS", std::nullopt},
    {TrnType::XFER, "XFER", std::nullopt},
    {TrnType::CHECK, "CHECK", SignRule::LessOrEqualZero},
    {TrnType::PAYMENT, "PAYMENT", SignRule::LessOrEqualZero},
    {TrnType::CASH, "CASH", SignRule::LessOrEqualZero},
    {TrnType::DIRECTDEP, "DIRECTDEP", SignRule::GreaterOrEqualZero},
    {TrnType::DIRECTDEBIT, "DIRECTDEBIT", SignRule::LessOrEqualZero},
    {TrnType::REPEATPMT, "REPEATPMT", SignRule::LessOrEqualZero},
    {TrnType::OTHER, "OTHER", std::nullopt},
}};

constexpr bool RowsInCodeOrder() {
    for (std::size_t index = 0; index < kTrnTypes.size(); ++index) {
        if (static_cast<std::size_t>(kTrnTypes[index].type) != index) {
            return false;
        }
    }
    return true;
}
// RowOf indexes by code, so a row out of place would apply another type's rule; swapping DEP and
// ATM stops the build here.
static_assert(RowsInCodeOrder());

// There is no bounds check: type must be the code of a row, as every result of TrnTypeFromText is.
const TrnTypeRow& RowOf(TrnType type) { return kTrnTypes[static_cast<std::size_t>(type)]; }

}  // namespace

TrnType TrnTypeFromText(std::string_view text) {
    for (const TrnTypeRow& row : kTrnTypes) {
        if (row.name == text) {
            return row.type;
        }
    }
    // OTHER has no rule, so a record with an unknown type text passes whatever its amount.
    return TrnType::OTHER;
}

void CheckStmtTranSigns(RecordSpan stmtTrans, FindingSink out) {
    for (OfxRecord* record : stmtTrans) {
        const TrnTypeRow& type = RowOf(TrnTypeFromText(record->TRNTYPE()));
        SignFindings findings(*record, SignContext::Statement, kError);
        // The rule's presence is tested first, as an empty optional must not be dereferenced. An
        // INT of -3 passes untested, a DEP of -3 is reported.
        if (type.rule && !findings.Check(NumericElements::TRNAMT, *type.rule)) {
            findings.ReportTo(out);
            RecordFinding(*record, FindingCode::Sign);
        }
    }
}
