/*
 * Defines the constant table that maps each investment start tag to the category and token id its
 * record gets. BuildRecords takes the tags for its scan from here and uses the row number as the
 * aggregate's kind, so the collected records are handed over in row order within each group.
 */
#include "model/AggregateTable.h"

#include "model/Codes.h"

// Row order is tied to the kFirst and kLast constants: rows 0 to 16 are transactions, 17 to 21
// positions, 22 to 26 securities. The Income given to REINVEST is only a start, since
// ReadReinvestFields replaces it with Buy or Sell.
const std::array<AggregateRow, kAggregateCount> AggregateTable = {{
    {"<BUYDEBT>", Category::Buy, TokenId::BUYDEBT},
    {"<BUYMF>", Category::Buy, TokenId::BUYMF},
    {"<BUYOPT>", Category::Buy, TokenId::BUYOPT},
    {"<BUYOTHER>", Category::Buy, TokenId::BUYOTHER},
    {"<BUYSTOCK>", Category::Buy, TokenId::BUYSTOCK},
    {"<SELLDEBT>", Category::Sell, TokenId::SELLDEBT},
    {"<SELLMF>", Category::Sell, TokenId::SELLMF},
    {"<SELLOPT>", Category::Sell, TokenId::SELLOPT},
    {"<SELLOTHER>", Category::Sell, TokenId::SELLOTHER},
    {"<SELLSTOCK>", Category::Sell, TokenId::SELLSTOCK},
    {"<INCOME>", Category::Income, TokenId::INCOME},
    {"<INVEXPENSE>", Category::Other, TokenId::INVEXPENSE},
    {"<MARGININTEREST>", Category::Other, TokenId::MARGININTEREST},
    {"<REINVEST>", Category::Income, TokenId::REINVEST},
    {"<RETOFCAP>", Category::Other, TokenId::RETOFCAP},
    {"<SPLIT>", Category::Other, TokenId::SPLIT},
    {"<TRANSFER>", Category::Other, TokenId::TRANSFER},
    {"<POSDEBT>", Category::Position, TokenId::POSDEBT},
    {"<POSMF>", Category::Position, TokenId::POSMF},
    {"<POSOPT>", Category::Position, TokenId::POSOPT},
    {"<POSOTHER>", Category::Position, TokenId::POSOTHER},
    {"<POSSTOCK>", Category::Position, TokenId::POSSTOCK},
    {"<DEBTINFO>", Category::Security, TokenId::DEBTINFO},
    {"<MFINFO>", Category::Security, TokenId::MFINFO},
    {"<OPTINFO>", Category::Security, TokenId::OPTINFO},
    {"<OTHERINFO>", Category::Security, TokenId::OTHERINFO},
    {"<STOCKINFO>", Category::Security, TokenId::STOCKINFO},
}};
