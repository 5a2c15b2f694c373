#include "checks/AccruedInterest.h"

#include <cmath>

#include "checks/ReportLines.h"
#include "model/Codes.h"
#include "model/NumericElement.h"

namespace {

using NumericElements::ACCRDINT;
using NumericElements::TOTAL;

constexpr std::string_view kLargerThanTotal = "ACCRDINT must be less than TOTAL(abs values)";
constexpr std::string_view kOnZeroCoupon = "Should not have ACCRDINT for ZERO coupon DEBT";

bool IsExamined(const OfxRecord& trade) {
    return trade.findingCode == FindingCode::None &&
           TokenId::IsDebtTrade(trade.tokenId) &&
           !trade.ACCRDINT().empty();
}

// The trade's block, which shows the element the accrued interest was
// weighed against before the accrued interest itself.
void Report(FindingSink out, const OfxRecord& trade, std::string_view reason, const ContextField& against) {
    std::string& reportText = out.Text();
    const std::size_t begin = reportText.size();
    ReportLines(reportText)
        .Heading(kError, {reason})
        .Field(Tags::FITID, trade.FITID())
        .Field(Tags::UNIQUEID, trade.UNIQUEID())
        .Field(against)
        .Field(ACCRDINT.tag, trade.ACCRDINT())
        .End();
    if (out.Collecting()) {
        out.Add({CheckIds::kAccruedInterest, kError, &trade, ACCRDINT.tag, trade.ACCRDINT(), {}, std::string(reason), {}},
                begin);
    }
}

}  // namespace

void CheckAccruedInterest(RecordSpan invTrans, const RecordList& /*positions*/,
                          const RecordList& /*securities*/, const RecordList& /*stmtTrans*/,
                          FindingSink out) {
    for (const OfxRecord* trade : invTrans) {
        if (!IsExamined(*trade)) {
            continue;
        }
        if (std::fabs(trade->TOTAL_value()) < std::fabs(trade->ACCRDINT_value())) {
            Report(out, *trade, kLargerThanTotal, {TOTAL.tag, trade->TOTAL()});
        }
        if (trade->DEBTTYPE() == "ZERO" && trade->ACCRDINT_value() != 0.0) {
            Report(out, *trade, kOnZeroCoupon, {Tags::DEBTTYPE, trade->DEBTTYPE()});
        }
    }
}
