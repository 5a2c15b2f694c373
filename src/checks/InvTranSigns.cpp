/*
 * Tests the signs of the amounts in investment transactions, choosing the rules by the record's
 * token id. Trades are held against two rule tables in turn, the other kinds with rules against a
 * table or rules of their own. Each handler gathers the broken rules of one record in a
 * SignFindings, passes them to the sink as a block and then marks the record; only the second
 * trade table reports without marking.
 */
#include "checks/InvTranSigns.h"

#include <array>
#include <string_view>

#include "checks/SignedElement.h"
#include "checks/Tags.h"
#include "model/Codes.h"

namespace {

using namespace NumericElements;

// Which trades a rule of the trade table applies to.
enum class TradeScope { EveryTrade, Sells, Buys, Options, DebtBuys, DebtSells };

// The rule is applied when the record is in scope. An element may have several rows, as UNITS has
// one for sells and one for buys, and row order is the order of the findings in a block.
struct TradeRule {
    NumericElement element;
    TradeScope scope;
    SignRule rule;
};

// On a buy the units are positive and the cash moved negative, on a sell the
// reverse; prices and charges are never negative.
constexpr std::array<TradeRule, 13> kTradeRules = {{
    {UNITPRICE, TradeScope::EveryTrade, SignRule::GreaterOrEqualZero},
    {COMMISSION, TradeScope::EveryTrade, SignRule::GreaterOrEqualZero},
    {TAXES, TradeScope::EveryTrade, SignRule::GreaterOrEqualZero},
    {FEES, TradeScope::EveryTrade, SignRule::GreaterOrEqualZero},
    {LOAD, TradeScope::EveryTrade, SignRule::GreaterOrEqualZero},
    {MARKDOWN, TradeScope::Sells, SignRule::GreaterOrEqualZero},
    {WITHHOLDING, TradeScope::Sells, SignRule::GreaterOrEqualZero},
    {UNITS, TradeScope::Sells, SignRule::LessOrEqualZero},
    {TOTAL, TradeScope::Sells, SignRule::GreaterOrEqualZero},
    {MARKUP, TradeScope::Buys, SignRule::GreaterOrEqualZero},
    {UNITS, TradeScope::Buys, SignRule::GreaterOrEqualZero},
    {TOTAL, TradeScope::Buys, SignRule::LessOrEqualZero},
    {SHPERCTRCT, TradeScope::Options, SignRule::GreaterThanZero},
}};

// Reported in a block of their own that leaves the record's finding code as
// it was, so the later checks of debt trades still examine the record.
constexpr std::array<TradeRule, 2> kAccruedInterestRules = {{
    {ACCRDINT, TradeScope::DebtBuys, SignRule::LessOrEqualZero},
    {ACCRDINT, TradeScope::DebtSells, SignRule::GreaterOrEqualZero},
}};

struct ElementRule {
    NumericElement element;
    SignRule rule;
};

// A NUMERATOR of 0 passes, but a DENOMINATOR of 0 breaks its rule.
constexpr std::array<ElementRule, 5> kSplitRules = {{
    {NUMERATOR, SignRule::GreaterOrEqualZero},
    {DENOMINATOR, SignRule::GreaterThanZero},
    {OLDUNITS, SignRule::GreaterOrEqualZero},
    {NEWUNITS, SignRule::GreaterOrEqualZero},
    {FRACCASH, SignRule::GreaterOrEqualZero},
}};

// Sells and buys are told by category, options and debts by token id, so one record can be in
// several scopes: a BUYDEBT is in EveryTrade and in DebtBuys.
bool InScope(const OfxRecord& record, TradeScope scope) {
    switch (scope) {
    case TradeScope::EveryTrade: return true;
    case TradeScope::Sells: return record.category == Category::Sell;
    case TradeScope::Buys: return record.category == Category::Buy;
    case TradeScope::Options: return TokenId::IsOptionTrade(record.tokenId);
    case TradeScope::DebtBuys: return record.tokenId == TokenId::BUYDEBT;
    case TradeScope::DebtSells: return record.tokenId == TokenId::SELLDEBT;
    }
    // Reached only by a value outside the enumerators; such a row applies to no record.
    return false;
}

template <std::size_t N>
void ApplyTradeRules(const OfxRecord& record, const std::array<TradeRule, N>& rules, SignFindings& findings) {
    // A broken rule does not end the loop. A sell with UNITS 10 and TOTAL -500 breaks two rows and
    // gets both findings in one block.
    for (const TradeRule& row : rules) {
        if (InScope(record, row.scope)) {
            findings.Check(row.element, row.rule);
        }
    }
}

// The order matters: ReportTo starts the findings anew, so whether there are any must be asked
// before it.
void ReportAndMark(OfxRecord& record, SignFindings& findings, const FindingSink& out) {
    if (!findings.empty()) {
        findings.ReportTo(out);
        RecordFinding(record, FindingCode::Sign);
    }
}

// The result keeps a reference to the record and must not outlive it.
SignFindings TradeFindings(const OfxRecord& record) { return {record, SignContext::Trade, kError}; }

void CheckTradeSigns(OfxRecord& record, FindingSink out) {
    SignFindings findings = TradeFindings(record);
    ApplyTradeRules(record, kTradeRules, findings);
    ReportAndMark(record, findings, out);

    // The same object is filled again, which relies on ReportTo having left it empty; otherwise
    // the first block would be reported twice.
    ApplyTradeRules(record, kAccruedInterestRules, findings);
    findings.ReportTo(out);
}

void CheckMarginInterestSigns(OfxRecord& record, FindingSink out) {
    SignFindings findings = TradeFindings(record);
    findings.Check(TOTAL, SignRule::LessOrEqualZero);
    ReportAndMark(record, findings, out);
}

void CheckRetOfCapSigns(OfxRecord& record, FindingSink out) {
    SignFindings findings = TradeFindings(record);
    findings.Check(TOTAL, SignRule::GreaterOrEqualZero);
    ReportAndMark(record, findings, out);
}

void CheckSplitSigns(OfxRecord& record, FindingSink out) {
    SignFindings findings = TradeFindings(record);
    for (const ElementRule& row : kSplitRules) {
        findings.Check(row.element, row.rule);
    }
    ReportAndMark(record, findings, out);
}

// Units come in on "IN" and go out on "OUT"; any other action text, a lower
// case "in" or an absent one included, is itself the finding.
void CheckTransferSigns(OfxRecord& record, FindingSink out) {
    SignFindings findings = TradeFindings(record);
    if (record.TFERACTION() == "IN") {
        findings.Check(UNITS, SignRule::GreaterOrEqualZero);
    } else if (record.TFERACTION() == "OUT") {
        findings.Check(UNITS, SignRule::LessOrEqualZero);
    } else {
        // Without a known direction there is no rule for UNITS, so a transfer yields at most one
        // finding.
        findings.AddInvalidTferaction(Tags::TFERACTION, record.TFERACTION());
    }
    ReportAndMark(record, findings, out);
}

}  // namespace

void CheckInvTranSigns(RecordSpan invTrans, FindingSink out) {
    for (OfxRecord* record : invTrans) {
        // Trades are taken out before the switch, which therefore needs cases only for the
        // remaining kinds that have rules.
        if (TokenId::IsTrade(record->tokenId)) {
            CheckTradeSigns(*record, out);
            continue;
        }
        switch (record->tokenId) {
        case TokenId::MARGININTEREST: CheckMarginInterestSigns(*record, out); break;
        case TokenId::RETOFCAP: CheckRetOfCapSigns(*record, out); break;
        case TokenId::SPLIT: CheckSplitSigns(*record, out); break;
        case TokenId::TRANSFER: CheckTransferSigns(*record, out); break;
        default:
            // INCOME and INVEXPENSE carry no sign rules.
            break;
        }
    }
}
