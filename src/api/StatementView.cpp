#include "api/StatementView.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "api/Values.h"
#include "report/OutputText.h"

namespace {

using ofxanalyzer::Result;

// The offsets where the text's lines begin, lines ending as an editor ends
// them (a line feed, or a carriage return no line feed follows).
class LineIndex {
public:
    LineIndex(std::string_view text, FilePlace start) : m_start(start) {
        m_lineStarts.push_back(0);
        for (std::size_t at = 0; at < text.size(); ++at) {
            const char byte = text[at];
            if (byte == '\n' || (byte == '\r' && (at + 1 >= text.size() || text[at + 1] != '\n'))) {
                m_lineStarts.push_back(at + 1);
            }
        }
    }

    // The file's line of an offset in the text.
    std::size_t LineOf(std::size_t offset) const {
        const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
        return m_start.line + static_cast<std::size_t>(after - m_lineStarts.begin()) - 1;
    }

private:
    FilePlace m_start;
    std::vector<std::size_t> m_lineStarts;
};

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A stretch of the text: an aggregate from its start tag to its end tag.
struct Stretch {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The aggregate whose start tag (name without brackets) stands at begin:
// up to its end tag, or to the end of the text when it has none.
Stretch AggregateAt(std::string_view text, std::size_t begin, std::string_view name) {
    const std::string endTag = "</" + std::string(name) + ">";
    const std::size_t end = text.find(endTag, begin);
    return {begin, end == std::string_view::npos ? text.size() : end};
}

// The value of the first element name (without brackets) inside the
// stretch: its text up to the next tag, trimmed; a null view when absent.
std::string_view ElementIn(std::string_view text, Stretch stretch, std::string_view name) {
    std::string tag;
    tag.reserve(name.size() + 2);
    tag.append("<").append(name).append(">");
    const std::string_view inside = text.substr(stretch.begin, stretch.end - stretch.begin);
    const std::size_t at = inside.find(tag);
    if (at == std::string_view::npos) {
        return {};
    }
    const std::size_t valueBegin = at + tag.size();
    const std::size_t valueEnd = inside.find('<', valueBegin);
    return Trimmed(inside.substr(valueBegin, (valueEnd == std::string_view::npos ? inside.size() : valueEnd) - valueBegin));
}

// Text of the file for the result: the character entities SGML and XML
// files both use replaced, and the bytes decoded by the CHARSET.
std::string Decoded(std::string_view value, std::string_view charset) {
    if (value.find('&') == std::string_view::npos) {
        return OutputText(value, charset);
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
    return OutputText(plain, charset);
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

class ViewBuilder {
public:
    ViewBuilder(const StatementRecords& records, const TextOrigin& origin, Result& out)
        : m_text(records.text ? std::string_view(*records.text) : std::string_view()),
          m_charset(origin.charset),
          m_lines(m_text, origin.place),
          m_records(records),
          m_out(out) {}

    void Build() {
        ReadStatements();
        ReadTransactions();
        for (const OfxRecord* record : InFileOrder(m_records.securities)) {
            ReadSecurity(*record);
        }
        for (const OfxRecord* record : InFileOrder(m_records.positions)) {
            ReadPosition(*record);
        }
    }

private:
    std::string Text(std::string_view value) const { return Decoded(value, m_charset); }

    void ReadStatements() {
        static constexpr std::string_view kStatements[] = {"STMTRS", "CCSTMTRS", "INVSTMTRS"};
        static constexpr std::string_view kAccounts[] = {"BANKACCTFROM", "CCACCTFROM", "INVACCTFROM"};
        for (const std::string_view kind : kStatements) {
            const std::string tag = "<" + std::string(kind) + ">";
            for (std::size_t at = m_text.find(tag); at != std::string_view::npos; at = m_text.find(tag, at + 1)) {
                m_statements.push_back(AggregateAt(m_text, at, kind));
                ofxanalyzer::Statement statement;
                statement.kind.assign(kind);
                statement.line = m_lines.LineOf(at);
                statement.currency = Text(ElementIn(m_text, m_statements.back(), "CURDEF"));
                for (const std::string_view account : kAccounts) {
                    const std::string accountTag = "<" + std::string(account) + ">";
                    const std::size_t accountAt = m_text.find(accountTag, at);
                    if (accountAt == std::string_view::npos || accountAt >= m_statements.back().end) {
                        continue;
                    }
                    const Stretch stretch = AggregateAt(m_text, accountAt, account);
                    statement.account.kind.assign(account);
                    statement.account.bankId = Text(ElementIn(m_text, stretch, "BANKID"));
                    statement.account.branchId = Text(ElementIn(m_text, stretch, "BRANCHID"));
                    statement.account.brokerId = Text(ElementIn(m_text, stretch, "BROKERID"));
                    statement.account.accountId = Text(ElementIn(m_text, stretch, "ACCTID"));
                    statement.account.accountType = Text(ElementIn(m_text, stretch, "ACCTTYPE"));
                    break;
                }
                m_out.statements.push_back(std::move(statement));
            }
        }
        // The statements in file order, their stretches beside them.
        std::vector<std::size_t> order(m_statements.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        std::sort(order.begin(), order.end(),
                  [this](std::size_t a, std::size_t b) { return m_statements[a].begin < m_statements[b].begin; });
        std::vector<ofxanalyzer::Statement> statements;
        std::vector<Stretch> stretches;
        for (const std::size_t i : order) {
            statements.push_back(std::move(m_out.statements[i]));
            stretches.push_back(m_statements[i]);
        }
        m_out.statements = std::move(statements);
        m_statements = std::move(stretches);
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

    void ReadTransactions() {
        const std::vector<const OfxRecord*> records = InFileOrder(m_records.stmtTrans, m_records.invTrans);
        m_out.transactions.reserve(records.size());
        for (const OfxRecord* record : records) {
            const std::string_view name = NameOf(*record);
            const Stretch stretch = AggregateAt(m_text, record->aggregateOffset, name);
            const bool banking = name == "STMTTRN";
            ofxanalyzer::Transaction& transaction = m_out.transactions.emplace_back();
            transaction.aggregate.assign(name);
            transaction.type = banking ? Text(Trimmed(record->TRNTYPE())) : std::string(name);
            transaction.posted = ReadDateTime(ElementIn(m_text, stretch, banking ? "DTPOSTED" : "DTTRADE"));
            transaction.amount = ReadAmount(Trimmed(banking ? record->TRNAMT() : record->TOTAL()));
            transaction.fitid = Text(Trimmed(record->FITID()));
            transaction.name = Text(ElementIn(m_text, stretch, "NAME"));
            transaction.memo = Text(ElementIn(m_text, stretch, "MEMO"));
            transaction.uniqueId = Text(Trimmed(record->UNIQUEID()));
            transaction.statement = StatementOf(record->aggregateOffset);
            transaction.line = m_lines.LineOf(record->aggregateOffset);
        }
    }

    void ReadSecurity(const OfxRecord& record) {
        const std::string_view name = NameOf(record);
        const Stretch stretch = AggregateAt(m_text, record.aggregateOffset, name);
        ofxanalyzer::Security& security = m_out.securities.emplace_back();
        security.aggregate.assign(name);
        security.uniqueId = Text(Trimmed(record.UNIQUEID()));
        security.uniqueIdType = Text(ElementIn(m_text, stretch, "UNIQUEIDTYPE"));
        security.ticker = Text(Trimmed(record.TICKER()));
        security.name = Text(Trimmed(record.SECNAME()));
        security.line = m_lines.LineOf(record.aggregateOffset);
    }

    void ReadPosition(const OfxRecord& record) {
        ofxanalyzer::Position& position = m_out.positions.emplace_back();
        position.aggregate.assign(NameOf(record));
        position.uniqueId = Text(Trimmed(record.UNIQUEID()));
        position.positionType = Text(Trimmed(record.POSTYPE()));
        position.units = ReadAmount(Trimmed(record.UNITS()));
        position.unitPrice = ReadAmount(Trimmed(record.UNITPRICE()));
        position.marketValue = ReadAmount(Trimmed(record.MKTVAL()));
        position.statement = StatementOf(record.aggregateOffset);
        position.line = m_lines.LineOf(record.aggregateOffset);
    }

    std::string_view m_text;
    std::string_view m_charset;
    LineIndex m_lines;
    const StatementRecords& m_records;
    Result& m_out;
    std::vector<Stretch> m_statements;  // in file order, as the result's
};

}  // namespace

void ReadStatementView(const StatementRecords& records, const TextOrigin& origin, Result& out) {
    ViewBuilder(records, origin, out).Build();
}
