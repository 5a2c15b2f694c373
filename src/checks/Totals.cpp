#include "checks/Totals.h"

#include <cmath>

#include "checks/CalcText.h"
#include "checks/ReportLines.h"
#include "model/Codes.h"
#include "model/NumericElement.h"

namespace {

using NumericElements::TOTAL;

constexpr std::string_view kIncorrect = "TOTAL calculation incorrect for ";
constexpr std::string_view kCalculated = "Calculated Total == ";

constexpr double kPercent = 0.01;          // turns a price in percent of par into an amount
constexpr double kTolerance = 0.02;
constexpr double kFundTolerance = 0.05;    // mutual fund trades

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
    std::string& reportText = out.Text();
    for (OfxRecord* trade : invTrans) {
        if (trade->findingCode != FindingCode::None || !TokenId::IsTrade(trade->tokenId)) {
            continue;
        }
        const double calc = CalculatedTotal(*trade);
        // A difference that is not a number is not greater than the tolerance.
        if (!(std::fabs(trade->TOTAL_value() - calc) > ToleranceOf(trade->tokenId))) {
            continue;
        }
        const std::size_t begin = reportText.size();
        const std::string calcText = FormatCalc(calc);
        ReportLines(reportText)
            .Heading(kError, {kIncorrect, trade->aggregateName})
            .Field(Tags::FITID, trade->FITID())
            .Field(Tags::UNIQUEID, trade->UNIQUEID())
            .Field(TOTAL.tag, trade->TOTAL())
            .Field(kCalculated, calcText)
            .End();
        if (out.Collecting()) {
            out.Add({CheckIds::kTotal, kError, trade, TOTAL.tag, trade->TOTAL(), calcText,
                     std::string(kIncorrect).append(trade->aggregateName), {}},
                    begin);
        }
        RecordFinding(*trade, FindingCode::Total);
    }
}
