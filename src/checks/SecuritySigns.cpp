/*
 * Tests the amount that a debt or option description must have above zero, finding the element in
 * a table by token id. A security that matches no row gathers no findings and is left unmarked.
 */
#include "checks/SecuritySigns.h"

#include <array>
#include <cstdint>

#include "checks/SignedElement.h"
#include "model/Codes.h"

namespace {

struct SecurityRule {
    std::int32_t tokenId;
    NumericElement element;
    SignRule rule;
};

// Mutual funds, stocks and other securities carry no signed element.
constexpr std::array<SecurityRule, 2> kSecurityRules = {{
    {TokenId::DEBTINFO, NumericElements::PARVALUE, SignRule::GreaterThanZero},
    {TokenId::OPTINFO, NumericElements::SHPERCTRCT, SignRule::GreaterThanZero},
}};

}  // namespace

void CheckSecuritySigns(RecordSpan securities, FindingSink out) {
    for (OfxRecord* record : securities) {
        SignFindings findings(*record, SignContext::Security, kError);
        for (const SecurityRule& row : kSecurityRules) {
            if (record->tokenId == row.tokenId) {
                // The rule is strict: a PARVALUE of 0 breaks it just as -1 does.
                findings.Check(row.element, row.rule);
            }
        }
        if (!findings.empty()) {
            findings.ReportTo(out);
            RecordFinding(*record, FindingCode::Sign);
        }
    }
}
