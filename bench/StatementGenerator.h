#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// Writes large, well-formed statements for the benchmarks: an investment
// statement with every kind of transaction, positions and a security list,
// then bank transactions and payments. The amounts add up, so a statement
// without faults has no findings; a share of the transactions can be given a
// fault (a wrong sign, a wrong total or a duplicate FITID). The same options
// give the same bytes on every run.

// How the elements stand in lines. Lines: one element a line, indented by
// two blanks a level. Dense: no indentation, each transaction, position,
// security or payment on a line of its own, with short free texts, as many
// banks write. OneLine: as dense, but the whole body on a single line.
enum class StatementLayout { Lines, Dense, OneLine };

struct StatementOptions {
    std::uint64_t targetBytes = 1'000'000;  // the statement grows until it reaches this size
    bool xml = false;                       // OFX 2 XML with end tags, else OFX 1 SGML
    StatementLayout layout = StatementLayout::Lines;
    double faultShare = 0.0;  // of the transactions, 0 to 1
    std::uint64_t seed = 1;
    int securities = 5000;
};

// What a generated statement holds.
struct StatementSummary {
    std::uint64_t bytes = 0;
    std::uint64_t investmentTransactions = 0;
    std::uint64_t bankTransactions = 0;
    std::uint64_t payments = 0;
    std::uint64_t faults = 0;
};

// Writes the statement to out; throws std::runtime_error when a write fails.
StatementSummary WriteStatement(const StatementOptions& options, std::FILE* out);

// Writes the statement to a new file at path; false when the file cannot be
// created, written or closed.
bool WriteStatementFile(const StatementOptions& options, const std::string& path);

// The layout named "lines", "dense" or "oneline"; false for any other name.
bool ParseLayout(std::string_view name, StatementLayout& layout);

// The statement as one text, for small sizes.
std::string StatementText(const StatementOptions& options);
