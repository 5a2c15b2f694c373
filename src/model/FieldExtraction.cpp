#include "model/FieldExtraction.h"

#include <array>

#include "model/Codes.h"
#include "model/ElementReading.h"
#include "model/NumericElement.h"

namespace {

// The amounts every buy, sell and reinvestment carries.
constexpr std::array<NumericElement, 10> kTradeAmounts = {{
    NumericElements::UNITS, NumericElements::UNITPRICE, NumericElements::MARKDOWN,
    NumericElements::MARKUP, NumericElements::COMMISSION, NumericElements::TAXES,
    NumericElements::FEES, NumericElements::LOAD, NumericElements::WITHHOLDING,
    NumericElements::TOTAL,
}};

constexpr std::array<NumericElement, 5> kSplitAmounts = {{
    NumericElements::NUMERATOR, NumericElements::DENOMINATOR, NumericElements::OLDUNITS,
    NumericElements::NEWUNITS, NumericElements::FRACCASH,
}};

template <std::size_t N>
void ReadAmounts(const TokenRange& tokens, const std::array<NumericElement, N>& elements,
                 OfxRecord& record) {
    for (const NumericElement& element : elements) {
        ReadElement(tokens, element.tag, record, element.field);
    }
}

void ReadIdentifiers(const TokenRange& tokens, OfxRecord& record) {
    ReadElement(tokens, "<FITID>", record, Field::FITID);
    ReadElement(tokens, "<UNIQUEID>", record, Field::UNIQUEID);
}

}  // namespace

void ReadTradeFields(const TokenRange& tokens, OfxRecord& record) {
    ReadIdentifiers(tokens, record);
    ReadAmounts(tokens, kTradeAmounts, record);
    if (TokenId::IsOptionTrade(record.tokenId)) {
        ReadElement(tokens, "<SHPERCTRCT>", record, Field::SHPERCTRCT);
    }
    if (TokenId::IsDebtTrade(record.tokenId)) {
        ReadElement(tokens, "<ACCRDINT>", record, Field::ACCRDINT);
    }
}

void LinkDebtSecurity(OfxRecord& trade, const SecurityIndex& securities) {
    if (const OfxRecord* security = FindSecurity(trade.UNIQUEID(), securities)) {
        trade.SetText(Field::PARVALUE, security->PARVALUE());
        trade.SetText(Field::DEBTTYPE, security->DEBTTYPE());
    } else {
        trade.findingCode = FindingCode::MissingSecurity;
    }
}

void ReadTotalFields(const TokenRange& tokens, OfxRecord& record) {
    ReadIdentifiers(tokens, record);
    ReadElement(tokens, "<TOTAL>", record, Field::TOTAL);
}

void ReadReinvestFields(const TokenRange& tokens, OfxRecord& record) {
    // A reinvestment counts as a sell when its units are negative, else as a buy.
    ReadElement(tokens, "<UNITS>", record, Field::UNITS);
    record.category = record.UNITS_value() < 0.0 ? Category::Sell : Category::Buy;
    ReadTradeFields(tokens, record);
}

void ReadSplitFields(const TokenRange& tokens, OfxRecord& record) {
    ReadIdentifiers(tokens, record);
    ReadAmounts(tokens, kSplitAmounts, record);
}

void ReadTransferFields(const TokenRange& tokens, OfxRecord& record) {
    ReadIdentifiers(tokens, record);
    ReadElement(tokens, "<TFERACTION>", record, Field::TFERACTION);
    ReadElement(tokens, "<UNITS>", record, Field::UNITS);
}
