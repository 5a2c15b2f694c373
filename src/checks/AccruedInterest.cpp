#include "checks/AccruedInterest.h"

#include <cmath>

#include "model/Codes.h"

namespace {

bool IsExamined(const OfxRecord& trade) {
    return trade.findingCode == FindingCode::None &&
           TokenId::IsDebtTrade(trade.tokenId) &&
           !trade.ACCRDINT.empty();
}

}  // namespace

void CheckAccruedInterest(const RecordList& invTrans, const RecordList& /*positions*/,
                          const RecordList& /*securities*/, const RecordList& /*stmtTrans*/,
                          std::string& reportText) {
    for (const auto& trade : invTrans) {
        if (!IsExamined(*trade)) {
            continue;
        }
        if (std::fabs(trade->TOTAL_value) < std::fabs(trade->ACCRDINT_value)) {
            reportText.append("ERROR: ACCRDINT must be less than TOTAL(abs values):\r\n\t<FITID>")
                .append(trade->FITID)
                .append("\r\n\t<UNIQUEID>")
                .append(trade->UNIQUEID)
                .append("\r\n\t<TOTAL>")
                .append(trade->TOTAL)
                .append("\r\n\t<ACCRDINT>")
                .append(trade->ACCRDINT)
                .append("\r\n\r\n");
        }
        if (trade->DEBTTYPE == "ZERO" && trade->ACCRDINT_value != 0.0) {
            reportText.append("ERROR: Should not have ACCRDINT for ZERO coupon DEBT:\r\n\t<FITID>")
                .append(trade->FITID)
                .append("\r\n\t<UNIQUEID>")
                .append(trade->UNIQUEID)
                .append("\r\n\t<DEBTTYPE>")
                .append(trade->DEBTTYPE)
                .append("\r\n\t<ACCRDINT>")
                .append(trade->ACCRDINT)
                .append("\r\n\r\n");
        }
    }
}
