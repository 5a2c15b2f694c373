#include "model/BuildRecords.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "model/AggregateTable.h"
#include "model/Codes.h"
#include "model/ElementReading.h"
#include "model/FieldExtraction.h"
#include "model/SecurityIndex.h"
#include "tokens/AggregateScan.h"

namespace {

OfxRecord* NewRecord(RecordArena& arena, const char* text, std::string_view name, std::int32_t category,
                     std::int32_t tokenId) {
    OfxRecord* record = arena.New();
    record->text = text;
    record->aggregateName = name;
    record->category = category;
    record->tokenId = tokenId;
    record->findingCode = FindingCode::None;
    return record;
}

void ReadSecurity(OfxRecord& record, const TokenRange& aggregate) {
    ReadElement(aggregate, "<UNIQUEID>", record, Field::UNIQUEID);
    ReadElement(aggregate, "<SECNAME>", record, Field::SECNAME);
    ReadElement(aggregate, "<TICKER>", record, Field::TICKER);
    ReadElement(aggregate, "<UNITPRICE>", record, Field::UNITPRICE);
    if (record.tokenId == TokenId::DEBTINFO) {
        ReadElement(aggregate, "<PARVALUE>", record, Field::PARVALUE);
        ReadElement(aggregate, "<DEBTTYPE>", record, Field::DEBTTYPE);
    } else if (record.tokenId == TokenId::OPTINFO) {
        ReadElement(aggregate, "<SHPERCTRCT>", record, Field::SHPERCTRCT);
    }
}

void ReadPosition(OfxRecord& record, const TokenRange& aggregate) {
    ReadElement(aggregate, "<UNIQUEID>", record, Field::UNIQUEID);
    ReadElement(aggregate, "<POSTYPE>", record, Field::POSTYPE);
    ReadElement(aggregate, "<UNITS>", record, Field::UNITS);
    ReadElement(aggregate, "<UNITPRICE>", record, Field::UNITPRICE);
    ReadElement(aggregate, "<MKTVAL>", record, Field::MKTVAL);
    if (record.tokenId == TokenId::POSDEBT) {
        ReadElement(aggregate, "<PARVALUE>", record, Field::PARVALUE);
    } else if (record.tokenId == TokenId::POSOPT) {
        ReadElement(aggregate, "<SHPERCTRCT>", record, Field::SHPERCTRCT);
    }
}

void ReadTransaction(OfxRecord& record, const TokenRange& aggregate) {
    if (TokenId::IsBuyOrSell(record.tokenId)) {
        ReadTradeFields(aggregate, record);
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
        ReadReinvestFields(aggregate, record);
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

void ReadStmtTran(OfxRecord& record, const TokenRange& aggregate) {
    ReadElement(aggregate, "<TRNTYPE>", record, Field::TRNTYPE);
    ReadElement(aggregate, "<TRNAMT>", record, Field::TRNAMT);
    ReadElement(aggregate, "<FITID>", record, Field::FITID);
}

void ReadPayment(OfxRecord& record, const TokenRange& aggregate) {
    ReadElement(aggregate, "<SRVRTID>", record, Field::SRVRTID);
    ReadElement(aggregate, "<TRNAMT>", record, Field::TRNAMT);
}

// The kinds of aggregate: the table's rows, then the banking transactions
// and the payments.
constexpr std::size_t kStmtTranKind = kAggregateCount;
constexpr std::size_t kPaymentKind = kAggregateCount + 1;
constexpr std::size_t kKindCount = kAggregateCount + 2;
constexpr std::string_view kStmtTranTag = "<STMTTRN>";
constexpr std::string_view kPaymentTag = "<PMTRS>";

std::array<std::string_view, kKindCount> StartTags() {
    std::array<std::string_view, kKindCount> startTags{};
    for (std::size_t row = 0; row < kAggregateCount; ++row) {
        startTags[row] = AggregateTable[row].name;
    }
    startTags[kStmtTranKind] = kStmtTranTag;
    startTags[kPaymentKind] = kPaymentTag;
    return startTags;
}

OfxRecord* ReadAggregate(RecordArena& arena, const char* text, std::size_t kind, const TokenRange& aggregate) {
    if (kind == kStmtTranKind) {
        OfxRecord* record = NewRecord(arena, text, kStmtTranTag, Category::Other, TokenId::STMTTRN);
        ReadStmtTran(*record, aggregate);
        return record;
    }
    if (kind == kPaymentKind) {
        OfxRecord* record = NewRecord(arena, text, kPaymentTag, Category::Other, TokenId::PMTRS);
        ReadPayment(*record, aggregate);
        return record;
    }
    const AggregateRow& row = AggregateTable[kind];
    OfxRecord* record = NewRecord(arena, text, row.name, row.category, row.tokenId);
    if (kind >= kFirstSecurityRow && kind <= kLastSecurityRow) {
        ReadSecurity(*record, aggregate);
    } else if (kind >= kFirstPositionRow && kind <= kLastPositionRow) {
        ReadPosition(*record, aggregate);
    } else {
        ReadTransaction(*record, aggregate);
    }
    return record;
}

// Reads the aggregate of the list into a new record, whose fields are
// offsets into the list's text.
OfxRecord* ReadAggregateAt(RecordArena& arena, const CTokenList& list, std::size_t kind, const TokenRange& aggregate) {
    const char* text = list.TokenView(aggregate.First()).data() - aggregate.TextOffset();
    OfxRecord* record = ReadAggregate(arena, text, kind, aggregate);
    record->aggregateOffset = static_cast<std::uint32_t>(aggregate.TextOffset());
    return record;
}

// Each aggregate is read as the scan passes its end, while its tokens are
// still in the cache.
class RecordCollector {
public:
    explicit RecordCollector(RecordArena& arena)
        : m_scan(StartTags(), [this, &arena](std::size_t kind, const TokenRange& aggregate) {
              m_byKind[kind].push_back(ReadAggregateAt(arena, *m_list, kind, aggregate));
          }) {}

    // Reads the aggregates that end among the tokens the list gained.
    void Scan(const CTokenList& list) {
        m_list = &list;
        m_scan.Scan(list);
    }
    void DropScanned(CTokenList& list) { m_scan.DropScanned(list); }

    // Hands the records over in table order, then links the debt trades to
    // their securities, which may come after the transactions in the file.
    void Deliver(StatementRecords& records) {
        MoveKinds(kFirstSecurityRow, kLastSecurityRow, records.securities);
        MoveKinds(kFirstPositionRow, kLastPositionRow, records.positions);
        MoveKinds(kFirstTransactionRow, kLastTransactionRow, records.invTrans);
        MoveKinds(kStmtTranKind, kStmtTranKind, records.stmtTrans);
        MoveKinds(kPaymentKind, kPaymentKind, records.payments);
        const SecurityIndex securityIndex(records.securities);
        for (OfxRecord* trade : records.invTrans) {
            if (TokenId::IsDebtTrade(trade->tokenId)) {
                LinkDebtSecurity(*trade, securityIndex);
            }
        }
    }

private:
    // Moves the records of the kinds firstKind to lastKind, in that order,
    // to the end of the collection.
    void MoveKinds(std::size_t firstKind, std::size_t lastKind, RecordList& collection) {
        for (std::size_t kind = firstKind; kind <= lastKind; ++kind) {
            std::move(m_byKind[kind].begin(), m_byKind[kind].end(), std::back_inserter(collection));
            m_byKind[kind] = RecordList();
        }
    }

    std::array<RecordList, kKindCount> m_byKind;
    const CTokenList* m_list = nullptr;  // the list being scanned
    AggregateScan m_scan;
};

}  // namespace

void BuildRecords(StatementRecords& records, CTokenList tokens) {
    RecordCollector collector(records.arena);
    collector.Scan(tokens);
    collector.Deliver(records);
    // The tokens go now; the text stays with the records.
    records.text = tokens.TakeText();
}

bool BuildRecordsFromSource(StatementRecords& records, std::string source, const std::function<void()>& tokenized,
                            std::stop_token stop) {
    // Thrown out of the tokenizer's batch to end it.
    struct Stopped {};
    RecordCollector collector(records.arena);
    try {
        // The aggregates are read batch by batch as the text is tokenized,
        // and the tokens read are dropped, so the whole list is never held.
        CTokenList tokens = CTokenList::FromSource(std::move(source), [&](CTokenList& list, bool complete) {
            if (stop.stop_requested()) {
                throw Stopped{};
            }
            if (complete) {
                tokenized();
            }
            collector.Scan(list);
            collector.DropScanned(list);
        });
        collector.Deliver(records);
        records.text = tokens.TakeText();
    } catch (const Stopped&) {
        records.Free();
        return false;
    }
    return true;
}
