#include "model/FieldExtraction.h"

#include <array>

#include "model/Codes.h"
#include "model/ElementReading.h"

namespace {

struct NumericElement {
    std::string_view tag;
    std::string OfxRecord::*text;
    double OfxRecord::*value;
};

// The amounts every buy, sell and reinvestment carries.
constexpr std::array<NumericElement, 10> kTradeAmounts = {{
    {"<UNITS>", &OfxRecord::UNITS, &OfxRecord::UNITS_value},
    {"<UNITPRICE>", &OfxRecord::UNITPRICE, &OfxRecord::UNITPRICE_value},
    {"<MARKDOWN>", &OfxRecord::MARKDOWN, &OfxRecord::MARKDOWN_value},
    {"<MARKUP>", &OfxRecord::MARKUP, &OfxRecord::MARKUP_value},
    {"<COMMISSION>", &OfxRecord::COMMISSION, &OfxRecord::COMMISSION_value},
    {"<TAXES>", &OfxRecord::TAXES, &OfxRecord::TAXES_value},
    {"<FEES>", &OfxRecord::FEES, &OfxRecord::FEES_value},
    {"<LOAD>", &OfxRecord::LOAD, &OfxRecord::LOAD_value},
    {"<WITHHOLDING>", &OfxRecord::WITHHOLDING, &OfxRecord::WITHHOLDING_value},
    {"<TOTAL>", &OfxRecord::TOTAL, &OfxRecord::TOTAL_value},
}};

constexpr std::array<NumericElement, 5> kSplitAmounts = {{
    {"<NUMERATOR>", &OfxRecord::NUMERATOR, &OfxRecord::NUMERATOR_value},
    {"<DENOMINATOR>", &OfxRecord::DENOMINATOR, &OfxRecord::DENOMINATOR_value},
    {"<OLDUNITS>", &OfxRecord::OLDUNITS, &OfxRecord::OLDUNITS_value},
    {"<NEWUNITS>", &OfxRecord::NEWUNITS, &OfxRecord::NEWUNITS_value},
    {"<FRACCASH>", &OfxRecord::FRACCASH, &OfxRecord::FRACCASH_value},
}};

template <std::size_t N>
void ReadAmounts(const CTokenList& tokens, const std::array<NumericElement, N>& elements,
                 OfxRecord& record) {
    for (const NumericElement& element : elements) {
        ReadElement(tokens, element.tag, record.*element.text, record.*element.value);
    }
}

void ReadIdentifiers(const CTokenList& tokens, OfxRecord& record) {
    ReadElement(tokens, "<FITID>", record.FITID);
    ReadElement(tokens, "<UNIQUEID>", record.UNIQUEID);
}

}  // namespace

void ReadTradeFields(const CTokenList& tokens, const SecurityIndex& securities, OfxRecord& record) {
    ReadIdentifiers(tokens, record);
    ReadAmounts(tokens, kTradeAmounts, record);
    if (record.tokenId == TokenId::BUYOPT || record.tokenId == TokenId::SELLOPT) {
        ReadElement(tokens, "<SHPERCTRCT>", record.SHPERCTRCT, record.SHPERCTRCT_value);
    }
    if (record.tokenId == TokenId::BUYDEBT || record.tokenId == TokenId::SELLDEBT) {
        ReadElement(tokens, "<ACCRDINT>", record.ACCRDINT, record.ACCRDINT_value);
        // The debt's par value and type are copied from its security.
        if (const OfxRecord* security = FindSecurity(record.UNIQUEID, securities)) {
            record.PARVALUE_value = security->PARVALUE_value;
            record.PARVALUE = security->PARVALUE;
            record.DEBTTYPE = security->DEBTTYPE;
        } else {
            record.findingCode = FindingCode::MissingSecurity;
        }
    }
}

void ReadTotalFields(const CTokenList& tokens, OfxRecord& record) {
    ReadIdentifiers(tokens, record);
    ReadElement(tokens, "<TOTAL>", record.TOTAL, record.TOTAL_value);
}

void ReadReinvestFields(const CTokenList& tokens, const SecurityIndex& securities, OfxRecord& record) {
    // A reinvestment counts as a sell when its units are negative, else as a buy.
    ReadElement(tokens, "<UNITS>", record.UNITS, record.UNITS_value);
    record.category = record.UNITS_value < 0.0 ? Category::Sell : Category::Buy;
    ReadTradeFields(tokens, securities, record);
}

void ReadSplitFields(const CTokenList& tokens, OfxRecord& record) {
    ReadIdentifiers(tokens, record);
    ReadAmounts(tokens, kSplitAmounts, record);
}

void ReadTransferFields(const CTokenList& tokens, OfxRecord& record) {
    ReadIdentifiers(tokens, record);
    ReadElement(tokens, "<TFERACTION>", record.TFERACTION);
    ReadElement(tokens, "<UNITS>", record.UNITS, record.UNITS_value);
}
