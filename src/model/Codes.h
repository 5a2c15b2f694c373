/*
 * Holds the integer codes that records carry for their kind, category and latest finding, with
 * predicates that group the kinds. The aggregate table supplies the first two for investment
 * records, and the record builder and field readers branch on the kind to choose which elements to
 * read.
 */
#pragma once

#include <cstdint>

// Aggregate kind identifiers carried in OfxRecord::tokenId.
namespace TokenId {
// The ids have gaps, and IsBuyOrSell compares ranges of them, so a new id must not fall inside a
// range it does not belong to.
inline constexpr std::int32_t STMTTRN = 181;
inline constexpr std::int32_t PMTRS = 186;
inline constexpr std::int32_t POSDEBT = 236;
inline constexpr std::int32_t POSMF = 237;
inline constexpr std::int32_t POSOPT = 238;
inline constexpr std::int32_t POSOTHER = 239;
inline constexpr std::int32_t POSSTOCK = 240;
inline constexpr std::int32_t BUYDEBT = 244;
inline constexpr std::int32_t BUYMF = 245;
inline constexpr std::int32_t BUYOPT = 246;
inline constexpr std::int32_t BUYOTHER = 247;
inline constexpr std::int32_t BUYSTOCK = 248;
inline constexpr std::int32_t INCOME = 249;
inline constexpr std::int32_t INVEXPENSE = 250;
inline constexpr std::int32_t MARGININTEREST = 251;
inline constexpr std::int32_t REINVEST = 252;
inline constexpr std::int32_t RETOFCAP = 253;
inline constexpr std::int32_t SELLDEBT = 258;
inline constexpr std::int32_t SELLMF = 259;
inline constexpr std::int32_t SELLOPT = 260;
inline constexpr std::int32_t SELLOTHER = 261;
inline constexpr std::int32_t SELLSTOCK = 262;
inline constexpr std::int32_t SPLIT = 263;
inline constexpr std::int32_t TRANSFER = 264;
inline constexpr std::int32_t DEBTINFO = 327;
inline constexpr std::int32_t MFINFO = 328;
inline constexpr std::int32_t OPTINFO = 329;
inline constexpr std::int32_t OTHERINFO = 330;
inline constexpr std::int32_t STOCKINFO = 331;

// The buy and sell aggregates (BUYxxx, SELLxxx), which carry the trade amounts.
constexpr bool IsBuyOrSell(std::int32_t tokenId) {
    // Two ranges, since other kinds lie between them: 244 to 248 are buys and 258 to 262 sells, so
    // INCOME at 249 and REINVEST at 252 give false.
    return (tokenId >= BUYDEBT && tokenId <= BUYSTOCK) || (tokenId >= SELLDEBT && tokenId <= SELLSTOCK);
}

// The trades whose totals follow from their amounts: buys, sells and reinvestments.
constexpr bool IsTrade(std::int32_t tokenId) { return IsBuyOrSell(tokenId) || tokenId == REINVEST; }

// These trades get PARVALUE and DEBTTYPE slots, filled from their security once the records are
// built.
constexpr bool IsDebtTrade(std::int32_t tokenId) { return tokenId == BUYDEBT || tokenId == SELLDEBT; }

// For these, ReadTradeFields reads SHPERCTRCT as well.
constexpr bool IsOptionTrade(std::int32_t tokenId) { return tokenId == BUYOPT || tokenId == SELLOPT; }
}  // namespace TokenId

// Values of OfxRecord::category.
namespace Category {
inline constexpr std::int32_t Buy = 0;
inline constexpr std::int32_t Sell = 1;
inline constexpr std::int32_t Income = 2;
inline constexpr std::int32_t Position = 3;
inline constexpr std::int32_t Security = 4;
// Banking transactions and payments, which have no table row, get this too.
inline constexpr std::int32_t Other = 5;
}  // namespace Category

// Values of OfxRecord::findingCode: the last finding recorded against a record.
namespace FindingCode {
// Set on each draft before its fields are read.
inline constexpr std::int32_t None = 0;
inline constexpr std::int32_t WrongSecurityType = 1;
// Set by LinkDebtSecurity when a debt trade's UNIQUEID finds no security.
inline constexpr std::int32_t MissingSecurity = 2;
inline constexpr std::int32_t Sign = 3;
inline constexpr std::int32_t NotLong = 4;
inline constexpr std::int32_t Total = 5;
inline constexpr std::int32_t DuplicateFitid = 6;
inline constexpr std::int32_t DuplicateTicker = 7;
inline constexpr std::int32_t DuplicateSecname = 8;
inline constexpr std::int32_t DuplicateUniqueId = 9;
}  // namespace FindingCode
