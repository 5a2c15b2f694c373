#include "api/StatementView.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <iterator>
#include <cstdint>
#include <string>
#include <vector>

#include "api/Values.h"
#include "io/ByteScan.h"
#include "io/Executor.h"
#include "report/OutputText.h"

namespace {

using ofxanalyzer::Result;

// The lines of offsets in the text, counted forward in one pass as the
// findings' places count them: lines end at a line feed, or at a carriage
// return in a file without line feeds.
class LineCounter {
public:
    LineCounter(std::string_view text, const TextOrigin& origin) : m_text(text) {
        const bool carriageReturnLines = !origin.headerHasLineFeed && text.find('\n') == std::string_view::npos;
        m_line = (carriageReturnLines ? origin.carriageReturnPlace : origin.place).line;
        m_end = carriageReturnLines ? '\r' : '\n';
    }

    // The file's line of an offset; offsets asked for never decrease. The
    // line ends between two items are counted a block at a time: an item
    // lies dozens of short lines after the one before.
    std::size_t LineOf(std::size_t offset) {
        const std::size_t target = std::min(offset, m_text.size());
        if (target > m_at) {
            m_line += ByteScan::Count(m_text.substr(m_at, target - m_at), m_end);
            m_at = target;
        }
        return m_line;
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
    std::size_t m_line = 1;
    char m_end = '\n';
};

// A stretch of the text: an aggregate from its start tag to its end tag.
struct Stretch {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The values of some elements of one aggregate, read in one pass over its
// tags from its start tag until each is found or its end tag comes (or the
// end of the text): the first of each name, trimmed; a null view for an
// element it lacks.
template <std::size_t N>
struct ElementValues {
    std::array<std::string_view, N> values{};
};

template <std::size_t N>
ElementValues<N> ReadElements(std::string_view text, std::size_t begin, std::string_view aggregate,
                              const std::array<std::string_view, N>& names) {
    ElementValues<N> out;
    std::size_t left = N;
    std::size_t at = begin;
    while (left > 0) {
        const auto* open = static_cast<const char*>(std::memchr(text.data() + at, '<', text.size() - at));
        if (open == nullptr) {
            break;
        }
        const auto tagBegin = static_cast<std::size_t>(open - text.data()) + 1;
        const std::size_t close = text.find('>', tagBegin);
        if (close == std::string_view::npos) {
            break;
        }
        const std::string_view name = text.substr(tagBegin, close - tagBegin);
        at = close + 1;
        if (!name.empty() && name.front() == '/') {
            if (name.substr(1) == aggregate) {
                break;
            }
            continue;
        }
        for (std::size_t i = 0; i < N; ++i) {
            if (out.values[i].data() == nullptr && name == names[i]) {
                const std::size_t valueEnd = text.find('<', at);
                out.values[i] =
                    Trimmed(text.substr(at, (valueEnd == std::string_view::npos ? text.size() : valueEnd) - at));
                if (out.values[i].data() == nullptr) {
                    out.values[i] = text.substr(at, 0);
                }
                --left;
                break;
            }
        }
    }
    return out;
}

// Text of the file for the result: the character entities SGML and XML
// files both use replaced, and the bytes decoded by the CHARSET.
std::string Decoded(std::string_view value, std::string_view charset) {
    const bool ascii =
        std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (value.find('&') == std::string_view::npos) {
        // Every character set the files declare keeps ASCII as it is.
        return ascii ? std::string(value) : OutputText(value, charset);
    }
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&nbsp;", ' '}};
    std::string plain;
    plain.reserve(value.size());
    for (std::size_t at = 0; at < value.size();) {
        bool replaced = false;
        if (value[at] == '&') {
            for (const auto& [entity, character] : kEntities) {
                if (value.substr(at, entity.size()) == entity) {
                    plain.push_back(character);
                    at += entity.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            plain.push_back(value[at++]);
        }
    }
    return ascii ? plain : OutputText(plain, charset);
}

std::string_view NameOf(const OfxRecord& record) {
    std::string_view name = record.aggregateName;
    if (name.size() >= 2 && name.front() == '<' && name.back() == '>') {
        name = name.substr(1, name.size() - 2);
    }
    return name;
}

// The records of the lists in the order the file has them (the checks may
// have sorted a list).
std::vector<const OfxRecord*> InFileOrder(const RecordList& first, const RecordList& second = {}) {
    std::vector<const OfxRecord*> records;
    records.reserve(first.size() + second.size());
    records.insert(records.end(), first.begin(), first.end());
    records.insert(records.end(), second.begin(), second.end());
    std::sort(records.begin(), records.end(),
              [](const OfxRecord* a, const OfxRecord* b) { return a->aggregateOffset < b->aggregateOffset; });
    return records;
}

// The kinds of statement, and the account each holds, at the same places.
constexpr std::array<std::string_view, 3> kStatementKinds = {"STMTRS", "CCSTMTRS", "INVSTMTRS"};
constexpr std::array<std::string_view, 3> kAccountKinds = {"BANKACCTFROM", "CCACCTFROM", "INVACCTFROM"};

// Transactions are read in parts of this many, each a task of its own.
constexpr std::size_t kRecordsPerTask = 2048;
// A smaller text is read on the calling thread alone: handing its passes
// over would cost more than they take.
constexpr std::size_t kTasksFrom = std::size_t{1} << 20;

// The view is made in two steps. First, at once on the run's threads: the
// index of the lines, the statements' stretches, and each record's values,
// every one of them a pass over a part of the text. Then, on this thread,
// each item's line and statement, which need the first two.
class ViewBuilder {
public:
    ViewBuilder(const StatementRecords& records, const TextOrigin& origin, Result& out, Executor* executor)
        : m_text(records.source),
          m_origin(origin),
          m_charset(origin.charset),
          m_records(records),
          m_out(out),
          m_executor(m_text.size() >= kTasksFrom ? executor : nullptr) {}

    void Build() {
        m_transactionRecords = InFileOrder(m_records.stmtTrans, m_records.invTrans);
        m_securityRecords = InFileOrder(m_records.securities);
        m_positionRecords = InFileOrder(m_records.positions);
        m_out.transactions.resize(m_transactionRecords.size());
        m_out.securities.resize(m_securityRecords.size());
        m_out.positions.resize(m_positionRecords.size());
        {
            TaskGroup group(m_executor);
            group.Run([this] { FindStatements(); });
            for (std::size_t first = 0; first < m_transactionRecords.size(); first += kRecordsPerTask) {
                group.Run([this, first] {
                    const std::size_t end = std::min(first + kRecordsPerTask, m_transactionRecords.size());
                    for (std::size_t i = first; i < end; ++i) {
                        ReadTransaction(*m_transactionRecords[i], m_out.transactions[i]);
                    }
                });
            }
            group.Run([this] {
                for (std::size_t i = 0; i < m_securityRecords.size(); ++i) {
                    ReadSecurity(*m_securityRecords[i], m_out.securities[i]);
                }
                for (std::size_t i = 0; i < m_positionRecords.size(); ++i) {
                    ReadPosition(*m_positionRecords[i], m_out.positions[i]);
                }
            });
            group.Wait();
        }
        PlaceItems();
    }

private:
    std::string Text(std::string_view value) const { return Decoded(value, m_charset); }

    // Each item's line, in one pass over the text in the order of their
    // offsets, and the statement it lies in.
    void PlaceItems() {
        std::vector<std::pair<std::size_t, std::size_t*>> lines;
        lines.reserve(m_statements.size() + m_transactionRecords.size() + m_securityRecords.size() +
                      m_positionRecords.size());
        // Each list is in file order already: the four are merged.
        const auto byOffset = [](const auto& left, const auto& right) { return left.first < right.first; };
        const auto merged = [&lines, &byOffset](std::size_t runBegin) {
            std::inplace_merge(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(runBegin), lines.end(),
                               byOffset);
        };
        for (std::size_t i = 0; i < m_statements.size(); ++i) {
            lines.emplace_back(m_statements[i].begin, &m_out.statements[i].line);
        }
        std::size_t runBegin = lines.size();
        for (std::size_t i = 0; i < m_transactionRecords.size(); ++i) {
            lines.emplace_back(m_transactionRecords[i]->aggregateOffset, &m_out.transactions[i].line);
            m_out.transactions[i].statement = StatementOf(m_transactionRecords[i]->aggregateOffset);
        }
        merged(runBegin);
        runBegin = lines.size();
        for (std::size_t i = 0; i < m_securityRecords.size(); ++i) {
            lines.emplace_back(m_securityRecords[i]->aggregateOffset, &m_out.securities[i].line);
        }
        merged(runBegin);
        runBegin = lines.size();
        for (std::size_t i = 0; i < m_positionRecords.size(); ++i) {
            lines.emplace_back(m_positionRecords[i]->aggregateOffset, &m_out.positions[i].line);
            m_out.positions[i].statement = StatementOf(m_positionRecords[i]->aggregateOffset);
        }
        merged(runBegin);
        LineCounter counter(m_text, m_origin);
        for (const auto& [offset, line] : lines) {
            *line = counter.LineOf(offset);
        }
    }

    // The statements, found in one pass over the text for their tags'
    // common ending, each with its end tag and its account.
    void FindStatements() {
        static constexpr std::string_view kEnding = "STMTRS>";
        std::vector<std::pair<std::size_t, std::string_view>> open;  // statements not yet ended, and their kinds
        for (std::size_t at = 0;;) {
            const void* found = ::memmem(m_text.data() + at, m_text.size() - at, kEnding.data(), kEnding.size());
            if (found == nullptr) {
                break;
            }
            const auto tagEnd =
                static_cast<std::size_t>(static_cast<const char*>(found) - m_text.data()) + kEnding.size();
            at = tagEnd;
            for (const std::string_view kind : kStatementKinds) {
                const std::size_t startSize = kind.size() + 2;
                if (tagEnd >= startSize + 1 && m_text[tagEnd - startSize - 1] == '<' &&
                    m_text[tagEnd - startSize] == '/' && m_text.substr(tagEnd - kind.size() - 1, kind.size()) == kind) {
                    const auto item = std::find_if(open.rbegin(), open.rend(),
                                                   [kind](const auto& entry) { return entry.second == kind; });
                    if (item != open.rend()) {
                        m_statements[item->first].end = tagEnd - startSize - 1;
                        open.erase(std::next(item).base());
                    }
                    break;
                }
                if (tagEnd >= startSize && m_text[tagEnd - startSize] == '<' &&
                    m_text.substr(tagEnd - kind.size() - 1, kind.size()) == kind) {
                    open.emplace_back(m_statements.size(), kind);
                    m_statements.push_back({tagEnd - startSize, m_text.size()});
                    m_out.statements.emplace_back().kind.assign(kind);
                    break;
                }
            }
        }
        for (std::size_t i = 0; i < m_statements.size(); ++i) {
            ReadStatement(m_statements[i], m_out.statements[i]);
        }
    }
    // The statement's currency and account. Its account is the one of its
    // own kind (BANKACCTFROM in a STMTRS, CCACCTFROM in a CCSTMTRS,
    // INVACCTFROM in an INVSTMTRS), which stands near its start; another
    // kind is looked for only when it has none, since looking for an
    // aggregate the statement lacks reads it to its end.
    void ReadStatement(Stretch stretch, ofxanalyzer::Statement& statement) const {
        std::array<std::string_view, 3> accounts = kAccountKinds;
        const auto own = std::find(kStatementKinds.begin(), kStatementKinds.end(), statement.kind);
        if (own != kStatementKinds.end()) {
            const auto first = accounts.begin() + (own - kStatementKinds.begin());
            std::rotate(accounts.begin(), first, first + 1);
        }
        const std::string_view inside = m_text.substr(0, stretch.end);
        statement.currency = Text(ReadElements<1>(inside, stretch.begin, {}, {"CURDEF"}).values[0]);
        for (const std::string_view account : accounts) {
            std::string tag;
            tag.reserve(account.size() + 2);
            tag.append(1, '<').append(account).append(1, '>');
            const std::size_t accountAt = inside.find(tag, stretch.begin);
            if (accountAt == std::string_view::npos) {
                continue;
            }
            const auto values =
                ReadElements<5>(inside, accountAt, account, {"BANKID", "BRANCHID", "BROKERID", "ACCTID", "ACCTTYPE"});
            statement.account.kind.assign(account);
            statement.account.bankId = Text(values.values[0]);
            statement.account.branchId = Text(values.values[1]);
            statement.account.brokerId = Text(values.values[2]);
            statement.account.accountId = Text(values.values[3]);
            statement.account.accountType = Text(values.values[4]);
            break;
        }
    }

    // The statement an offset lies in: the last to begin before it, when it
    // has not ended.
    std::optional<std::size_t> StatementOf(std::size_t offset) const {
        const auto after = std::upper_bound(m_statements.begin(), m_statements.end(), offset,
                                            [](std::size_t at, const Stretch& stretch) { return at < stretch.begin; });
        if (after == m_statements.begin()) {
            return std::nullopt;
        }
        const auto index = static_cast<std::size_t>(after - m_statements.begin()) - 1;
        return offset < m_statements[index].end ? std::optional<std::size_t>(index) : std::nullopt;
    }

    void ReadTransaction(const OfxRecord& record, ofxanalyzer::Transaction& transaction) const {
        const std::string_view name = NameOf(record);
        const bool banking = name == "STMTTRN";
        const auto values =
            ReadElements<3>(m_text, record.aggregateOffset, name, {banking ? "DTPOSTED" : "DTTRADE", "NAME", "MEMO"});
        transaction.aggregate.assign(name);
        transaction.type = banking ? Text(Trimmed(record.TRNTYPE())) : std::string(name);
        transaction.posted = ReadDateTime(values.values[0]);
        transaction.amount = ReadAmount(Trimmed(banking ? record.TRNAMT() : record.TOTAL()));
        transaction.fitid = Text(Trimmed(record.FITID()));
        transaction.name = Text(values.values[1]);
        transaction.memo = Text(values.values[2]);
        transaction.uniqueId = Text(Trimmed(record.UNIQUEID()));
    }

    void ReadSecurity(const OfxRecord& record, ofxanalyzer::Security& security) const {
        const std::string_view name = NameOf(record);
        const auto values = ReadElements<1>(m_text, record.aggregateOffset, name, {"UNIQUEIDTYPE"});
        security.aggregate.assign(name);
        security.uniqueId = Text(Trimmed(record.UNIQUEID()));
        security.uniqueIdType = Text(values.values[0]);
        security.ticker = Text(Trimmed(record.TICKER()));
        security.name = Text(Trimmed(record.SECNAME()));
    }

    void ReadPosition(const OfxRecord& record, ofxanalyzer::Position& position) const {
        position.aggregate.assign(NameOf(record));
        position.uniqueId = Text(Trimmed(record.UNIQUEID()));
        position.positionType = Text(Trimmed(record.POSTYPE()));
        position.units = ReadAmount(Trimmed(record.UNITS()));
        position.unitPrice = ReadAmount(Trimmed(record.UNITPRICE()));
        position.marketValue = ReadAmount(Trimmed(record.MKTVAL()));
    }

    std::string_view m_text;
    const TextOrigin& m_origin;
    std::string_view m_charset;
    const StatementRecords& m_records;
    Result& m_out;
    Executor* m_executor;
    std::vector<const OfxRecord*> m_transactionRecords;
    std::vector<const OfxRecord*> m_securityRecords;
    std::vector<const OfxRecord*> m_positionRecords;
    std::vector<Stretch> m_statements;  // in file order, as the result's
};

}  // namespace

void ReadStatementView(const StatementRecords& records, const TextOrigin& origin, Result& out, Executor* executor) {
    ViewBuilder(records, origin, out, executor).Build();
}
