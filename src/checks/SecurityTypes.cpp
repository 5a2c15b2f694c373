/*
 * Looks up the security that each transaction or position names and tests its type against the set
 * its kind accepts. Sets are bit masks, so the test is a single AND of the table row and the
 * security's bit. Both passes share CheckSecurityOf, which marks the record and reports it; the
 * transaction pass first tries to re-type a trade on a fund. Token ids are changed there, so
 * whatever reads them later sees the new kind.
 */
#include "checks/SecurityTypes.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "checks/Tags.h"
#include "model/Codes.h"
#include "model/SecurityIndex.h"

namespace {

// A set of security types, one bit per security aggregate.
using TypeSet = unsigned;

// The bit is the id's distance from DEBTINFO: DEBTINFO itself gives 1, the id after it 2. An id
// outside the range gives the empty set, which no row accepts.
constexpr TypeSet TypeOf(std::int32_t securityTokenId) {
    return securityTokenId >= TokenId::DEBTINFO && securityTokenId <= TokenId::STOCKINFO
               ? 1u << (securityTokenId - TokenId::DEBTINFO)
               : 0u;
}

constexpr TypeSet kDebt = TypeOf(TokenId::DEBTINFO);
constexpr TypeSet kFund = TypeOf(TokenId::MFINFO);
constexpr TypeSet kOption = TypeOf(TokenId::OPTINFO);
constexpr TypeSet kOther = TypeOf(TokenId::OTHERINFO);
constexpr TypeSet kStock = TypeOf(TokenId::STOCKINFO);
constexpr TypeSet kAnyType = kDebt | kFund | kOption | kOther | kStock;

struct AcceptedTypes {
    std::int32_t tokenId;
    TypeSet types;
};

// MARGININTEREST names no security and is not in the table.
constexpr std::array<AcceptedTypes, 16> kTransactionTypes = {{
    {TokenId::BUYDEBT, kDebt},
    {TokenId::SELLDEBT, kDebt},
    {TokenId::BUYMF, kFund},
    {TokenId::SELLMF, kFund},
    {TokenId::BUYOPT, kOption},
    {TokenId::SELLOPT, kOption},
    {TokenId::BUYOTHER, kOther | kStock | kFund},
    {TokenId::SELLOTHER, kOther | kStock | kFund},
    {TokenId::BUYSTOCK, kStock},
    {TokenId::SELLSTOCK, kStock},
    {TokenId::INCOME, kDebt | kFund | kOther | kStock},
    {TokenId::REINVEST, kDebt | kFund | kOther | kStock},
    {TokenId::INVEXPENSE, kAnyType},
    {TokenId::RETOFCAP, kAnyType},
    {TokenId::TRANSFER, kAnyType},
    {TokenId::SPLIT, kFund | kStock},
}};

constexpr std::array<AcceptedTypes, 5> kPositionTypes = {{
    {TokenId::POSDEBT, kDebt},
    {TokenId::POSMF, kFund},
    {TokenId::POSOPT, kOption},
    {TokenId::POSOTHER, kOther | kFund | kStock},
    {TokenId::POSSTOCK, kStock},
}};

// Trades in "other" securities that become fund trades when the security is a fund.
struct Retyping {
    std::int32_t from;
    std::int32_t to;
};

// Only a token id equal to the left one is replaced, by the right one.
constexpr std::array<Retyping, 2> kFundRetypings = {{
    {TokenId::BUYOTHER, TokenId::BUYMF},
    {TokenId::SELLOTHER, TokenId::SELLMF},
}};

TypeSet AcceptedBy(std::span<const AcceptedTypes> table, std::int32_t tokenId) {
    for (const AcceptedTypes& row : table) {
        if (row.tokenId == tokenId) {
            return row.types;
        }
    }
    // A kind without a row accepts nothing, so any security it names counts as the wrong type.
    return 0u;
}

// The finding code for the record's security, or None when it suits.
std::int32_t SecurityTypeFinding(const OfxRecord* security, std::span<const AcceptedTypes> table,
                                 std::int32_t tokenId) {
    // This must come first, as the type test below reads through the pointer.
    if (security == nullptr) {
        return FindingCode::MissingSecurity;
    }
    // A SPLIT accepts funds and stocks; on an OPTINFO the AND gives 0 and the result is
    // WrongSecurityType.
    return (AcceptedBy(table, tokenId) & TypeOf(security->tokenId)) != 0u ? FindingCode::None
                                                                          : FindingCode::WrongSecurityType;
}

// Re-types a BUYOTHER or SELLOTHER on a fund; true when it did.
bool RetypeFundTrade(OfxRecord& transaction, const OfxRecord* security) {
    if (security == nullptr || security->tokenId != TokenId::MFINFO) {
        return false;
    }
    for (const Retyping& retyping : kFundRetypings) {
        if (transaction.tokenId == retyping.from) {
            transaction.tokenId = retyping.to;
            return true;
        }
    }
    return false;
}

// Reports and marks the record when its security is missing or of a type
// its kind does not accept. The finding is about the UNIQUEID, which names
// the security.
void CheckSecurityOf(OfxRecord& record, const OfxRecord* security, std::span<const AcceptedTypes> table,
                     FindingKind kind, const FindingSink& out) {
    const std::int32_t code = SecurityTypeFinding(security, table, record.tokenId);
    if (code == FindingCode::None) {
        return;
    }
    // Both codes lead to the same kind of finding; securityMissing tells a missing security from
    // an unsuitable one.
    RecordFinding(record, code);
    out.Add({.check = CheckIds::kSecurityType,
             .severity = kWarning,
             .kind = kind,
             .record = &record,
             .element = Tags::UNIQUEID,
             .value = record.UNIQUEID(),
             .securityMissing = code == FindingCode::MissingSecurity});
}

}  // namespace

void CheckTransactionSecurityTypes(RecordSpan invTrans, const RecordList& securities, FindingSink out) {
    const SecurityIndex index(securities);
    for (OfxRecord* transaction : invTrans) {
        // Skipped before the lookup, since without a table row it would be reported whatever its
        // UNIQUEID names.
        if (transaction->tokenId == TokenId::MARGININTEREST) {
            continue;
        }
        const OfxRecord* security = FindSecurity(transaction->UNIQUEID(), index);
        // A re-typed trade needs no further test: its security is known to be a fund, which is
        // what BUYMF and SELLMF accept. For the rest, a missing security included, the table
        // decides.
        if (!RetypeFundTrade(*transaction, security)) {
            CheckSecurityOf(*transaction, security, kTransactionTypes, FindingKind::TransactionSkipped, out);
        }
    }
}

void CheckPositionSecurityTypes(RecordSpan positions, const RecordList& securities, FindingSink out) {
    const SecurityIndex index(securities);
    for (OfxRecord* position : positions) {
        // Positions are never re-typed: a POSOTHER on a fund is accepted by its row and keeps its
        // token id.
        CheckSecurityOf(*position, FindSecurity(position->UNIQUEID(), index), kPositionTypes,
                        FindingKind::PositionSkipped, out);
    }
}
