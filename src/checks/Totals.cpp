#include "checks/Totals.h"

#include <cmath>

#include "model/Codes.h"
#include "model/NumericElement.h"

namespace {

using NumericElements::TOTAL;

constexpr double kPercent = 0.01;  // turns a price in percent of par into an amount
constexpr double kTolerance = 0.02;
constexpr double kFundTolerance = 0.05;  // mutual fund trades

// The total the trade's amounts give. Each step is one double operation in
// the order the parentheses give, so the result is reproducible to the bit.
double CalculatedTotal(const OfxRecord& trade) {
    double units = trade.UNITS_value();
    double price = trade.UNITPRICE_value();
    if (TokenId::IsOptionTrade(trade.tokenId)) {
        // Units count contracts; the price is per share.
        units = trade.UNITS_value() * trade.SHPERCTRCT_value();
    } else if (TokenId::IsDebtTrade(trade.tokenId)) {
        // Units are a face amount and the price a percentage of par: count bonds
        // and price each one, so a markup or markdown is an amount per bond.
        units = trade.UNITS_value() / trade.PARVALUE_value();
        price = (trade.UNITPRICE_value() * trade.PARVALUE_value()) * kPercent;
    }
    if (trade.category == Category::Sell) {
        return -((price - trade.MARKDOWN_value()) * units) -
               ((((trade.WITHHOLDING_value() + trade.TAXES_value()) + trade.LOAD_value()) + trade.FEES_value()) +
                trade.COMMISSION_value());
    }
    return -((trade.MARKUP_value() + price) * units) -
           (((trade.TAXES_value() + trade.LOAD_value()) + trade.FEES_value()) + trade.COMMISSION_value());
}

double ToleranceOf(std::int32_t tokenId) {
    return tokenId == TokenId::BUYMF || tokenId == TokenId::SELLMF ? kFundTolerance : kTolerance;
}

}  // namespace

void CheckTotals(RecordSpan invTrans, const RecordList& /*positions*/, const RecordList& /*securities*/,
                 FindingSink out) {
    for (OfxRecord* trade : invTrans) {
        if (trade->findingCode != FindingCode::None || !TokenId::IsTrade(trade->tokenId)) {
            continue;
        }
        const double calc = CalculatedTotal(*trade);
        // A difference that is not a number is not greater than the tolerance.
        if (!(std::fabs(trade->TOTAL_value() - calc) > ToleranceOf(trade->tokenId))) {
            continue;
        }
        out.Add({.check = CheckIds::kTotal,
                 .severity = kError,
                 .kind = FindingKind::TotalIncorrect,
                 .record = trade,
                 .element = TOTAL.tag,
                 .value = trade->TOTAL(),
                 .calculated = calc});
        RecordFinding(*trade, FindingCode::Total);
    }
}
