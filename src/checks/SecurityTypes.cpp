#include "checks/SecurityTypes.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "model/Codes.h"
#include "model/SecurityIndex.h"

namespace {

// A set of security types, one bit per security aggregate.
using TypeSet = unsigned;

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

constexpr std::array<Retyping, 2> kFundRetypings = {{
    {TokenId::BUYOTHER, TokenId::BUYMF},
    {TokenId::SELLOTHER, TokenId::SELLMF},
}};

constexpr std::string_view kNoSecurity = "No matching INFO security";
constexpr std::string_view kTransactionMismatch = "INFO security type does not match transaction";
constexpr std::string_view kPositionMismatch = "INFO security type does not match position";

// The finding of a skipped transaction or position: about its UNIQUEID.
void AddSkipped(FindingSink out, const OfxRecord& record, std::string_view skipped, std::string_view reason,
                std::size_t begin) {
    if (out.Collecting()) {
        std::string message(skipped);
        message.append(record.aggregateName).append(": ").append(reason);
        out.Add({CheckIds::kSecurityType, "WARNING", &record, "<UNIQUEID>", record.UNIQUEID(), {}, std::move(message), {}},
                begin);
    }
}

TypeSet AcceptedBy(std::span<const AcceptedTypes> table, std::int32_t tokenId) {
    for (const AcceptedTypes& row : table) {
        if (row.tokenId == tokenId) {
            return row.types;
        }
    }
    return 0u;
}

// The finding code for the record's security, or None when it suits.
std::int32_t SecurityTypeFinding(const OfxRecord* security, std::span<const AcceptedTypes> table,
                                 std::int32_t tokenId) {
    if (security == nullptr) {
        return FindingCode::MissingSecurity;
    }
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

void CheckTransaction(OfxRecord& transaction, const SecurityIndex& index, FindingSink out) {
    const OfxRecord* security = FindSecurity(transaction.UNIQUEID(), index);
    if (RetypeFundTrade(transaction, security)) {
        return;
    }
    const std::int32_t code = SecurityTypeFinding(security, kTransactionTypes, transaction.tokenId);
    if (code == FindingCode::None) {
        return;
    }
    transaction.findingCode = code;
    std::string& reportText = out.Text();
    const std::size_t begin = reportText.size();
    const std::string_view reason = code == FindingCode::MissingSecurity ? kNoSecurity : kTransactionMismatch;
    reportText.append("WARNING: Transaction skipped ")
        .append(transaction.aggregateName)
        .append(":\r\n")
        .append(reason)
        .append("\r\n\t<FITID>")
        .append(transaction.FITID())
        .append("\r\n\t<UNIQUEID>")
        .append(transaction.UNIQUEID())
        .append("\r\n\r\n");
    AddSkipped(out, transaction, "Transaction skipped ", reason, begin);
}

void CheckPosition(OfxRecord& position, const SecurityIndex& index, FindingSink out) {
    const std::int32_t code =
        SecurityTypeFinding(FindSecurity(position.UNIQUEID(), index), kPositionTypes, position.tokenId);
    if (code == FindingCode::None) {
        return;
    }
    position.findingCode = code;
    std::string& reportText = out.Text();
    const std::size_t begin = reportText.size();
    const std::string_view reason = code == FindingCode::MissingSecurity ? kNoSecurity : kPositionMismatch;
    reportText.append("WARNING: Position skipped ")
        .append(position.aggregateName)
        .append(":\r\n")
        .append(reason)
        .append("\r\n\t<UNIQUEID>")
        .append(position.UNIQUEID())
        .append("\r\n\r\n");
    AddSkipped(out, position, "Position skipped ", reason, begin);
}

}  // namespace

void CheckSecurityTypes(RecordList& invTrans, RecordList& positions, const RecordList& securities,
                        FindingSink out) {
    const SecurityIndex index(securities);
    for (OfxRecord* transaction : invTrans) {
        if (transaction->tokenId != TokenId::MARGININTEREST) {
            CheckTransaction(*transaction, index, out);
        }
    }
    for (OfxRecord* position : positions) {
        CheckPosition(*position, index, out);
    }
}
