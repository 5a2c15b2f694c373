#include "model/BuildRecords.h"

#include <array>

#include "model/AggregateTable.h"
#include "model/Codes.h"
#include "model/ElementReading.h"
#include "model/FieldExtraction.h"
#include "model/SecurityIndex.h"
#include "tokens/AggregateScan.h"

namespace {

std::unique_ptr<OfxRecord> NewRecord(std::string_view name, std::int32_t category,
                                     std::int32_t tokenId) {
    auto record = std::make_unique<OfxRecord>();
    record->aggregateName = name;
    record->category = category;
    record->tokenId = tokenId;
    record->findingCode = FindingCode::None;
    return record;
}

// Calls read(record, aggregate) for every aggregate found of a kind, in
// file order, and appends the records to the collection.
template <typename Read>
void CollectAggregates(const std::vector<CTokenRange>& aggregates, std::string_view name, std::int32_t category,
                       std::int32_t tokenId, RecordList& collection, Read read) {
    for (const CTokenRange& aggregate : aggregates) {
        auto record = NewRecord(name, category, tokenId);
        read(*record, aggregate);
        collection.push_back(std::move(record));
    }
}

void ReadSecurity(OfxRecord& record, const CTokenRange& aggregate) {
    ReadElement(aggregate, "<UNIQUEID>", record.UNIQUEID);
    ReadElement(aggregate, "<SECNAME>", record.SECNAME);
    ReadElement(aggregate, "<TICKER>", record.TICKER);
    ReadElement(aggregate, "<UNITPRICE>", record.UNITPRICE, record.UNITPRICE_value);
    if (record.tokenId == TokenId::DEBTINFO) {
        ReadElement(aggregate, "<PARVALUE>", record.PARVALUE, record.PARVALUE_value);
        ReadElement(aggregate, "<DEBTTYPE>", record.DEBTTYPE);
    } else if (record.tokenId == TokenId::OPTINFO) {
        ReadElement(aggregate, "<SHPERCTRCT>", record.SHPERCTRCT, record.SHPERCTRCT_value);
    }
}

void ReadPosition(OfxRecord& record, const CTokenRange& aggregate) {
    ReadElement(aggregate, "<UNIQUEID>", record.UNIQUEID);
    ReadElement(aggregate, "<POSTYPE>", record.POSTYPE);
    ReadElement(aggregate, "<UNITS>", record.UNITS, record.UNITS_value);
    ReadElement(aggregate, "<UNITPRICE>", record.UNITPRICE, record.UNITPRICE_value);
    ReadElement(aggregate, "<MKTVAL>", record.MKTVAL, record.MKTVAL_value);
    if (record.tokenId == TokenId::POSDEBT) {
        ReadElement(aggregate, "<PARVALUE>", record.PARVALUE, record.PARVALUE_value);
    } else if (record.tokenId == TokenId::POSOPT) {
        ReadElement(aggregate, "<SHPERCTRCT>", record.SHPERCTRCT, record.SHPERCTRCT_value);
    }
}

void ReadTransaction(OfxRecord& record, const CTokenRange& aggregate, const SecurityIndex& securities) {
    if (TokenId::IsBuyOrSell(record.tokenId)) {
        ReadTradeFields(aggregate, securities, record);
        return;
    }
    switch (record.tokenId) {
    case TokenId::INCOME:
    case TokenId::INVEXPENSE:
    case TokenId::MARGININTEREST:
    case TokenId::RETOFCAP:
        ReadTotalFields(aggregate, record);
        break;
    case TokenId::REINVEST:
        ReadReinvestFields(aggregate, securities, record);
        break;
    case TokenId::SPLIT:
        ReadSplitFields(aggregate, record);
        break;
    case TokenId::TRANSFER:
        ReadTransferFields(aggregate, record);
        break;
    default:
        break;
    }
}

void ReadStmtTran(OfxRecord& record, const CTokenRange& aggregate) {
    ReadElement(aggregate, "<TRNTYPE>", record.TRNTYPE);
    ReadElement(aggregate, "<TRNAMT>", record.TRNAMT, record.TRNAMT_value);
    ReadElement(aggregate, "<FITID>", record.FITID);
}

void ReadPayment(OfxRecord& record, const CTokenRange& aggregate) {
    ReadElement(aggregate, "<SRVRTID>", record.SRVRTID);
    ReadElement(aggregate, "<TRNAMT>", record.TRNAMT, record.TRNAMT_value);
}

// The aggregates of the table's rows, then of the banking transactions and
// the payments, each kind in file order.
constexpr std::size_t kStmtTranKind = kAggregateCount;
constexpr std::size_t kPaymentKind = kAggregateCount + 1;
constexpr std::string_view kStmtTranTag = "<STMTTRN>";
constexpr std::string_view kPaymentTag = "<PMTRS>";

std::vector<std::vector<CTokenRange>> FindAggregates(const CTokenList& tokens) {
    std::array<std::string_view, kAggregateCount + 2> startTags{};
    for (std::size_t row = 0; row < kAggregateCount; ++row) {
        startTags[row] = AggregateTable[row].name;
    }
    startTags[kStmtTranKind] = kStmtTranTag;
    startTags[kPaymentKind] = kPaymentTag;
    return FindEveryAggregate(tokens, startTags);
}

template <typename Read>
void CollectRows(const std::vector<std::vector<CTokenRange>>& aggregates, std::size_t firstRow,
                 std::size_t lastRow, RecordList& collection, Read read) {
    for (std::size_t row = firstRow; row <= lastRow; ++row) {
        const AggregateRow& aggregate = AggregateTable[row];
        CollectAggregates(aggregates[row], aggregate.name, aggregate.category, aggregate.tokenId, collection, read);
    }
}

}  // namespace

std::unique_ptr<const std::string> BuildRecords(RecordList& invTrans, RecordList& positions,
                                                RecordList& securities, RecordList& stmtTrans,
                                                RecordList& payments, CTokenList tokens) {
    const std::vector<std::vector<CTokenRange>> aggregates = FindAggregates(tokens);
    CollectRows(aggregates, kFirstSecurityRow, kLastSecurityRow, securities, ReadSecurity);
    CollectRows(aggregates, kFirstPositionRow, kLastPositionRow, positions, ReadPosition);
    // Securities are complete here, so debt trades can be linked to theirs.
    const SecurityIndex securityIndex(securities);
    CollectRows(aggregates, kFirstTransactionRow, kLastTransactionRow, invTrans,
                [&securityIndex](OfxRecord& record, const CTokenRange& aggregate) {
                    ReadTransaction(record, aggregate, securityIndex);
                });
    CollectAggregates(aggregates[kStmtTranKind], kStmtTranTag, Category::Other, TokenId::STMTTRN, stmtTrans,
                      ReadStmtTran);
    CollectAggregates(aggregates[kPaymentKind], kPaymentTag, Category::Other, TokenId::PMTRS, payments, ReadPayment);
    // The tokens go now; the text stays with the records.
    return tokens.TakeText();
}
