/*
 * Compares the accrued interest of debt trades with their totals and bond type, and adds what it
 * finds to the sink. It reads findingCode but does not set it, so one trade can get both findings.
 */
#include "checks/AccruedInterest.h"

#include <cmath>

#include "checks/Finding.h"
#include "model/Codes.h"
#include "model/NumericElement.h"

namespace {

using NumericElements::ACCRDINT;

bool IsExamined(const OfxRecord& trade) {
    // An earlier finding or an absent ACCRDINT leaves the trade out.
    return trade.findingCode == FindingCode::None && TokenId::IsDebtTrade(trade.tokenId) && !trade.ACCRDINT().empty();
}

void Report(const FindingSink& out, const OfxRecord& trade, FindingKind kind) {
    out.Add({.check = CheckIds::kAccruedInterest,
             .severity = kError,
             .kind = kind,
             .record = &trade,
             .element = ACCRDINT.tag,
             .value = trade.ACCRDINT()});
}

}  // namespace

void CheckAccruedInterest(RecordSpan invTrans, const RecordList& /*positions*/, const RecordList& /*securities*/,
                          const RecordList& /*stmtTrans*/, FindingSink out) {
    for (const OfxRecord* trade : invTrans) {
        if (!IsExamined(*trade)) {
            continue;
        }
        // Compared without signs: a TOTAL of -100 with ACCRDINT 120 is reported, one of -120 is
        // not.
        if (std::fabs(trade->TOTAL_value()) < std::fabs(trade->ACCRDINT_value())) {
            Report(out, *trade, FindingKind::AccruedOverTotal);
        }
        if (trade->DEBTTYPE() == "ZERO" && trade->ACCRDINT_value() != 0.0) {
            Report(out, *trade, FindingKind::AccruedOnZeroCoupon);
        }
    }
}
