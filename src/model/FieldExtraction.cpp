/*
 * Reads the elements of each kind of investment transaction from an aggregate's tokens into its
 * draft. The readers share ReadIdentifiers and go through ReadElement, so an absent element still
 * takes its slot. Linking is a later step: ReadTradeFields leaves room for the debt fields, and
 * LinkDebtSecurity fills them once the securities are known.
 */
#include "model/FieldExtraction.h"

#include <array>

#include "model/Codes.h"
#include "model/ElementReading.h"
#include "model/NumericElement.h"

namespace {

// The amounts every buy, sell and reinvestment carries.
constexpr std::array<NumericElement, 10> kTradeAmounts = {{
    NumericElements::UNITS,
    NumericElements::UNITPRICE,
    NumericElements::MARKDOWN,
    NumericElements::MARKUP,
    NumericElements::COMMISSION,
    NumericElements::TAXES,
    NumericElements::FEES,
    NumericElements::LOAD,
    NumericElements::WITHHOLDING,
    NumericElements::TOTAL,
}};

constexpr std::array<NumericElement, 5> kSplitAmounts = {{
    NumericElements::NUMERATOR,
    NumericElements::DENOMINATOR,
    NumericElements::OLDUNITS,
    NumericElements::NEWUNITS,
    NumericElements::FRACCASH,
}};

// N is deduced from the array, so one function serves both the ten trade amounts and the five
// split amounts.
template <std::size_t N>
void ReadAmounts(const TokenRange& tokens, const std::array<NumericElement, N>& elements, RecordDraft& draft) {
    for (const NumericElement& element : elements) {
        ReadElement(tokens, element.tag, draft, element.field);
    }
}

void ReadIdentifiers(const TokenRange& tokens, RecordDraft& draft) {
    ReadElement(tokens, "<FITID>", draft, Field::FITID);
    ReadElement(tokens, "<UNIQUEID>", draft, Field::UNIQUEID);
}

}  // namespace

void ReadTradeFields(const TokenRange& tokens, RecordDraft& draft) {
    ReadIdentifiers(tokens, draft);
    ReadAmounts(tokens, kTradeAmounts, draft);
    // The draft's tokenId must be set before this call, since it decides which extra fields are
    // read.
    if (TokenId::IsOptionTrade(draft.tokenId)) {
        ReadElement(tokens, "<SHPERCTRCT>", draft, Field::SHPERCTRCT);
    }
    if (TokenId::IsDebtTrade(draft.tokenId)) {
        ReadElement(tokens, "<ACCRDINT>", draft, Field::ACCRDINT);
        // Slots for what LinkDebtSecurity copies from the trade's security
        // once every record is built.
        draft.SetText(Field::PARVALUE, {});
        draft.SetText(Field::DEBTTYPE, {});
    }
}

void LinkDebtSecurity(OfxRecord& trade, const SecurityIndex& securities) {
    // A null result means no security matched; the trade's two slots then stay empty and it
    // carries a finding code instead.
    if (const OfxRecord* security = FindSecurity(trade.UNIQUEID(), securities)) {
        trade.SetText(Field::PARVALUE, security->PARVALUE());
        trade.SetText(Field::DEBTTYPE, security->DEBTTYPE());
    } else {
        trade.findingCode = FindingCode::MissingSecurity;
    }
}

void ReadTotalFields(const TokenRange& tokens, RecordDraft& draft) {
    ReadIdentifiers(tokens, draft);
    ReadElement(tokens, "<TOTAL>", draft, Field::TOTAL);
}

void ReadReinvestFields(const TokenRange& tokens, RecordDraft& draft) {
    // A reinvestment counts as a sell when its units are negative, else as a buy.
    ReadElement(tokens, "<UNITS>", draft, Field::UNITS);
    // Units of -5 give Sell, while 5 and 0 give Buy, replacing the table's Income.
    draft.category = TextToNumber(draft.Text(Field::UNITS)) < 0.0 ? Category::Sell : Category::Buy;
    // REINVEST is neither an option nor a debt trade, so this adds the identifiers and common
    // amounts only; UNITS is among them and is read a second time.
    ReadTradeFields(tokens, draft);
}

void ReadSplitFields(const TokenRange& tokens, RecordDraft& draft) {
    ReadIdentifiers(tokens, draft);
    ReadAmounts(tokens, kSplitAmounts, draft);
}

void ReadTransferFields(const TokenRange& tokens, RecordDraft& draft) {
    ReadIdentifiers(tokens, draft);
    ReadElement(tokens, "<TFERACTION>", draft, Field::TFERACTION);
    ReadElement(tokens, "<UNITS>", draft, Field::UNITS);
}
