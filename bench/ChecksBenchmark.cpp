// Building the records of a large generated statement against running the
// content checks over them. The checks must stay linear in the collections:
// a statement of 500,000 transactions with many duplicate FITIDs, UNIQUEIDs,
// tickers and names is checked in about the time its records take to build.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "analysis/CheckSequence.h"
#include "analysis/StatementRecords.h"
#include "model/BuildRecords.h"
#include "tokens/NormalizeSource.h"
#include "tokens/TokenList.h"

namespace {

constexpr int kSecurityCount = 2000;

void Line(std::string& text, std::string_view tag, std::string_view value = {}) {
    text.append(tag).append(value).append("\r\n");
}

void Open(std::string& text, std::string_view aggregate) {
    text.append("<").append(aggregate).append(">\r\n");
}

void Close(std::string& text, std::string_view aggregate) {
    text.append("</").append(aggregate).append(">\r\n");
}

struct TransactionKind {
    std::string_view aggregate;
    int securityType;  // index into kSecurityTypes of the security it names
    std::string_view units;
    std::string_view total;
};

constexpr std::string_view kSecurityTypes[] = {"STOCKINFO", "MFINFO", "OTHERINFO", "DEBTINFO"};

// Stock and fund trades, BUYOTHER on funds (re-typed), debt trades with
// accrued interest, reinvestments and income, with totals that add up.
constexpr TransactionKind kKinds[] = {
    {"BUYSTOCK", 0, "10", "-250.00"}, {"SELLSTOCK", 0, "-10", "250.00"}, {"BUYMF", 1, "10", "-250.00"},
    {"BUYOTHER", 1, "10", "-250.00"}, {"BUYDEBT", 3, "10", "-2.50"},     {"REINVEST", 2, "10", "-250.00"},
    {"INCOME", 0, "", "5.00"},
};

// One transaction of the rotating mix. A quarter of the FITIDs are distinct,
// one transaction in eleven has a wrong total, and one in a hundred names no
// security.
void AppendTransaction(std::string& text, int index, int count) {
    const TransactionKind& kind = kKinds[index % 7];
    const int security = 4 * (index / 7 % (kSecurityCount / 4)) + kind.securityType;
    Open(text, kind.aggregate);
    Line(text, "<INVTRAN>");
    Line(text, "<FITID>T", std::to_string(index % (count / 4 + 1)));
    Line(text, "</INVTRAN>");
    Line(text, "<SECID>");
    if (index % 100 == 0) {
        Line(text, "<UNIQUEID>NONE");
    } else {
        Line(text, "<UNIQUEID>ID", std::to_string(security));
    }
    Line(text, "</SECID>");
    if (!kind.units.empty()) {
        Line(text, "<UNITS>", kind.units);
        Line(text, "<UNITPRICE>", "25.00");
    }
    if (kind.securityType == 3) {
        Line(text, "<ACCRDINT>", "-1.00");
    }
    Line(text, "<TOTAL>", index % 11 == 0 ? "-1.00" : kind.total);
    Close(text, kind.aggregate);
}

// Securities whose identifiers, tickers and names repeat: the last quarter
// repeats the UNIQUEIDs of the first under another type, tickers repeat after
// 1500, and names agree in their first 32 characters in runs of ten.
void AppendSecurity(std::string& text, int index) {
    const std::string_view type = kSecurityTypes[(index + index / kSecurityCount) % 4];
    Open(text, type);
    Line(text, "<SECID>");
    Line(text, "<UNIQUEID>ID", std::to_string(index % kSecurityCount));
    Line(text, "</SECID>");
    // 32 characters shared by ten securities, then the security's own number.
    text.append("<SECNAME>Generated security group: ")
        .append(std::to_string(100'000 + index / 10))
        .append(" #")
        .append(std::to_string(index))
        .append("\r\n");
    Line(text, "<TICKER>TK", std::to_string(index % 1500));
    if (type == "DEBTINFO") {
        Line(text, "<PARVALUE>", "1000");
        Line(text, "<DEBTTYPE>", index % 8 == 3 ? "ZERO" : "COUPON");
    }
    Close(text, type);
}

std::string GenerateStatement(int transactions) {
    std::string text = "<OFX>\r\n<INVTRANLIST>\r\n";
    for (int i = 0; i < transactions; ++i) {
        AppendTransaction(text, i, transactions);
    }
    for (int i = 0; i < transactions / 10; ++i) {
        Line(text, "<STMTTRN>");
        Line(text, "<TRNTYPE>", "DEBIT");
        Line(text, "<TRNAMT>", "-5.00");
        Line(text, "<FITID>B", std::to_string(i % 1000));
        Line(text, "</STMTTRN>");
    }
    text += "</INVTRANLIST>\r\n<SECLIST>\r\n";
    for (int i = 0; i < kSecurityCount + kSecurityCount / 4; ++i) {
        AppendSecurity(text, i);
    }
    text += "</SECLIST>\r\n</OFX>\r\n";
    return text;
}

const std::string& Statement(int transactions) {
    static std::map<int, std::string> statements;
    auto found = statements.find(transactions);
    if (found == statements.end()) {
        found = statements.emplace(transactions, GenerateStatement(transactions)).first;
    }
    return found->second;
}

void Build(const std::string& statement, StatementRecords& records) {
    std::string text = statement;
    NormalizeSource(text);
    CTokenList tokens(text, "\r\n");
    BuildRecords(records.invTrans, records.positions, records.securities, records.stmtTrans,
                 records.payments, std::move(tokens));
}

void BM_BuildRecords(benchmark::State& state) {
    const std::string& statement = Statement(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        StatementRecords records;
        Build(statement, records);
        benchmark::DoNotOptimize(records.invTrans.data());
        state.PauseTiming();
        records.Free();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

void BM_RunChecks(benchmark::State& state) {
    const std::string& statement = Statement(static_cast<int>(state.range(0)));
    std::size_t reportSize = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StatementRecords records;
        Build(statement, records);
        std::string report;
        state.ResumeTiming();
        for (const CheckStep& step : kCheckSequence) {
            if (step.run != nullptr) {
                step.run(records, report);
            }
        }
        state.PauseTiming();
        reportSize = report.size();
        records.Free();
        state.ResumeTiming();
    }
    state.counters["report_bytes"] = static_cast<double>(reportSize);
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_BuildRecords)
    ->Arg(50'000)
    ->Arg(500'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
// Every iteration rebuilds the records untimed, since the checks mark them.
BENCHMARK(BM_RunChecks)
    ->Arg(50'000)
    ->Arg(500'000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
