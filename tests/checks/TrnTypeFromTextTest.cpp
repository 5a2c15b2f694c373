/*
 * Compares TrnTypeFromText with a table of texts and the type expected for each. A text that is no
 * exact name expects OTHER, the same type as the name "OTHER" itself, so a caller cannot tell the
 * two apart by the result.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "checks/StmtTranSigns.h"

namespace {

struct TrnTypeCase {
    std::string_view text;
    TrnType type;
};

// Whole-text, case-sensitive matching: names that are prefixes of others,
// other cases, surrounding blanks and the empty text.
const TrnTypeCase kCases[] = {
    {"CREDIT", TrnType::CREDIT},
    {"DEBIT", TrnType::DEBIT},
    {"INT", TrnType::INT},
    {"DIV", TrnType::DIV},
    {"FEE", TrnType::FEE},
    {"SRVCHG", TrnType::SRVCHG},
    {"DEP", TrnType::DEP},
    {"ATM", TrnType::ATM},
    {"POS", TrnType::POS},
    {"XFER", TrnType::XFER},
    {"CHECK", TrnType::CHECK},
    {"PAYMENT", TrnType::PAYMENT},
    {"CASH", TrnType::CASH},
    {"DIRECTDEP", TrnType::DIRECTDEP},
    {"DIRECTDEBIT", TrnType::DIRECTDEBIT},
    {"REPEATPMT", TrnType::REPEATPMT},
    {"OTHER", TrnType::OTHER},
    {"debit", TrnType::OTHER},
    {"Credit", TrnType::OTHER},
    {"DEBITS", TrnType::OTHER},
    {"DEBIT ", TrnType::OTHER},
    {" DEBIT", TrnType::OTHER},
    {"DIRECT", TrnType::OTHER},
    {"DE", TrnType::OTHER},
    {"", TrnType::OTHER},
};

TEST(TrnTypeFromText, MatchesWholeNamesOnly) {
    for (const TrnTypeCase& row : kCases) {
        // The quotes make a blank at either end, or an empty text, visible in the failure message.
        EXPECT_EQ(TrnTypeFromText(row.text), row.type) << '"' << row.text << '"';
    }
}

}  // namespace
