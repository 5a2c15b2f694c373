#include "model/BuildRecords.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "model/AggregateTable.h"
#include "model/Codes.h"
#include "model/ElementReading.h"
#include "model/FieldExtraction.h"
#include "model/SecurityIndex.h"
#include "tokens/AggregateScan.h"

namespace {

void SetKind(RecordDraft& draft, std::string_view name, std::int32_t category, std::int32_t tokenId) {
    draft.aggregateName = name;
    draft.category = category;
    draft.tokenId = tokenId;
}

void ReadSecurity(RecordDraft& draft, const TokenRange& aggregate) {
    ReadElement(aggregate, "<UNIQUEID>", draft, Field::UNIQUEID);
    ReadElement(aggregate, "<SECNAME>", draft, Field::SECNAME);
    ReadElement(aggregate, "<TICKER>", draft, Field::TICKER);
    ReadElement(aggregate, "<UNITPRICE>", draft, Field::UNITPRICE);
    if (draft.tokenId == TokenId::DEBTINFO) {
        ReadElement(aggregate, "<PARVALUE>", draft, Field::PARVALUE);
        ReadElement(aggregate, "<DEBTTYPE>", draft, Field::DEBTTYPE);
    } else if (draft.tokenId == TokenId::OPTINFO) {
        ReadElement(aggregate, "<SHPERCTRCT>", draft, Field::SHPERCTRCT);
    }
}

void ReadPosition(RecordDraft& draft, const TokenRange& aggregate) {
    ReadElement(aggregate, "<UNIQUEID>", draft, Field::UNIQUEID);
    ReadElement(aggregate, "<POSTYPE>", draft, Field::POSTYPE);
    ReadElement(aggregate, "<UNITS>", draft, Field::UNITS);
    ReadElement(aggregate, "<UNITPRICE>", draft, Field::UNITPRICE);
    ReadElement(aggregate, "<MKTVAL>", draft, Field::MKTVAL);
    if (draft.tokenId == TokenId::POSDEBT) {
        ReadElement(aggregate, "<PARVALUE>", draft, Field::PARVALUE);
    } else if (draft.tokenId == TokenId::POSOPT) {
        ReadElement(aggregate, "<SHPERCTRCT>", draft, Field::SHPERCTRCT);
    }
}

void ReadTransaction(RecordDraft& draft, const TokenRange& aggregate) {
    if (TokenId::IsBuyOrSell(draft.tokenId)) {
        ReadTradeFields(aggregate, draft);
        return;
    }
    switch (draft.tokenId) {
    case TokenId::INCOME:
    case TokenId::INVEXPENSE:
    case TokenId::MARGININTEREST:
    case TokenId::RETOFCAP: ReadTotalFields(aggregate, draft); break;
    case TokenId::REINVEST: ReadReinvestFields(aggregate, draft); break;
    case TokenId::SPLIT: ReadSplitFields(aggregate, draft); break;
    case TokenId::TRANSFER: ReadTransferFields(aggregate, draft); break;
    default: break;
    }
}

void ReadStmtTran(RecordDraft& draft, const TokenRange& aggregate) {
    ReadElement(aggregate, "<TRNTYPE>", draft, Field::TRNTYPE);
    ReadElement(aggregate, "<TRNAMT>", draft, Field::TRNAMT);
    ReadElement(aggregate, "<FITID>", draft, Field::FITID);
}

void ReadPayment(RecordDraft& draft, const TokenRange& aggregate) {
    ReadElement(aggregate, "<SRVRTID>", draft, Field::SRVRTID);
    ReadElement(aggregate, "<TRNAMT>", draft, Field::TRNAMT);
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

void ReadAggregate(RecordDraft& draft, std::size_t kind, const TokenRange& aggregate) {
    if (kind == kStmtTranKind) {
        SetKind(draft, kStmtTranTag, Category::Other, TokenId::STMTTRN);
        ReadStmtTran(draft, aggregate);
        return;
    }
    if (kind == kPaymentKind) {
        SetKind(draft, kPaymentTag, Category::Other, TokenId::PMTRS);
        ReadPayment(draft, aggregate);
        return;
    }
    const AggregateRow& row = AggregateTable[kind];
    SetKind(draft, row.name, row.category, row.tokenId);
    if (kind >= kFirstSecurityRow && kind <= kLastSecurityRow) {
        ReadSecurity(draft, aggregate);
    } else if (kind >= kFirstPositionRow && kind <= kLastPositionRow) {
        ReadPosition(draft, aggregate);
    } else {
        ReadTransaction(draft, aggregate);
    }
}

// Reads the aggregate of the list into a draft, whose fields are offsets
// into the list's text, and makes the record from it with the room of the
// fields its kind read.
OfxRecord* ReadAggregateAt(RecordArena& arena, const CTokenList& list, std::size_t kind, const TokenRange& aggregate) {
    RecordDraft draft;
    draft.text = list.TokenView(aggregate.First()).data() - aggregate.TextOffset();
    draft.aggregateOffset = static_cast<std::uint32_t>(aggregate.TextOffset());
    draft.findingCode = FindingCode::None;
    ReadAggregate(draft, kind, aggregate);
    return arena.New(draft);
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
    records.source = tokens.Text();
    records.text = tokens.TakeText();
}

namespace {

// Either form of BuildRecordsFromSource, from the text it was given.
template <typename Source>
bool BuildFrom(StatementRecords& records, Source&& source, const std::function<void()>& tokenized,
               const std::stop_token& stop) {
    // Thrown out of the tokenizer's batch to end it.
    struct Stopped {};
    RecordCollector collector(records.arena);
    try {
        // The aggregates are read batch by batch as the text is tokenized,
        // and the tokens read are dropped, so the whole list is never held.
        CTokenList tokens = CTokenList::FromSource(std::forward<Source>(source), [&](CTokenList& list, bool complete) {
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
        records.source = tokens.Text();
        records.text = tokens.TakeText();
    } catch (const Stopped&) {
        records.Free();
        return false;
    }
    return true;
}

}  // namespace

bool BuildRecordsFromSource(StatementRecords& records, std::string source, const std::function<void()>& tokenized,
                            const std::stop_token& stop) {
    return BuildFrom(records, std::move(source), tokenized, stop);
}

bool BuildRecordsFromSource(StatementRecords& records, std::string_view source, const std::function<void()>& tokenized,
                            const std::stop_token& stop) {
    return BuildFrom(records, source, tokenized, stop);
}
