#include "checks/AccruedInterest.h"

#include <cmath>

#include "model/Codes.h"

namespace {

constexpr std::string_view kLargerThanTotal = "ACCRDINT must be less than TOTAL(abs values)";
constexpr std::string_view kOnZeroCoupon = "Should not have ACCRDINT for ZERO coupon DEBT";

bool IsExamined(const OfxRecord& trade) {
    return trade.findingCode == FindingCode::None &&
           TokenId::IsDebtTrade(trade.tokenId) &&
           !trade.ACCRDINT().empty();
}

}  // namespace

void CheckAccruedInterest(const RecordList& invTrans, const RecordList& /*positions*/,
                          const RecordList& /*securities*/, const RecordList& /*stmtTrans*/,
                          FindingSink out) {
    std::string& reportText = out.Text();
    for (const OfxRecord* trade : invTrans) {
        if (!IsExamined(*trade)) {
            continue;
        }
        if (std::fabs(trade->TOTAL_value()) < std::fabs(trade->ACCRDINT_value())) {
            const std::size_t begin = reportText.size();
            reportText.append("ERROR: ")
                .append(kLargerThanTotal)
                .append(":\r\n\t<FITID>")
                .append(trade->FITID())
                .append("\r\n\t<UNIQUEID>")
                .append(trade->UNIQUEID())
                .append("\r\n\t<TOTAL>")
                .append(trade->TOTAL())
                .append("\r\n\t<ACCRDINT>")
                .append(trade->ACCRDINT())
                .append("\r\n\r\n");
            out.Add({CheckIds::kAccruedInterest, "ERROR", trade, "<ACCRDINT>", trade->ACCRDINT(), {},
                     std::string(kLargerThanTotal), {}},
                    begin);
        }
        if (trade->DEBTTYPE() == "ZERO" && trade->ACCRDINT_value() != 0.0) {
            const std::size_t begin = reportText.size();
            reportText.append("ERROR: ")
                .append(kOnZeroCoupon)
                .append(":\r\n\t<FITID>")
                .append(trade->FITID())
                .append("\r\n\t<UNIQUEID>")
                .append(trade->UNIQUEID())
                .append("\r\n\t<DEBTTYPE>")
                .append(trade->DEBTTYPE())
                .append("\r\n\t<ACCRDINT>")
                .append(trade->ACCRDINT())
                .append("\r\n\r\n");
            out.Add({CheckIds::kAccruedInterest, "ERROR", trade, "<ACCRDINT>", trade->ACCRDINT(), {},
                     std::string(kOnZeroCoupon), {}},
                    begin);
        }
    }
}
