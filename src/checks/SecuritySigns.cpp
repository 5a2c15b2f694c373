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
        SignFindings findings;
        for (const SecurityRule& row : kSecurityRules) {
            if (record->tokenId == row.tokenId) {
                CheckElementSign(*record, row.element, row.rule, findings);
            }
        }
        if (!findings.empty()) {
            ReportSignErrors(out, *record, ContextIndent::Tab,
                             {{Tags::FITID, record->FITID()}, {Tags::UNIQUEID, record->UNIQUEID()}}, findings);
            RecordFinding(*record, FindingCode::Sign);
        }
    }
}
