#pragma once

#include <array>
#include <cstdint>

// One investment aggregate the builder collects, with the values its records get.
struct AggregateRow {
    char name[64];
    std::int32_t category;
    std::int32_t tokenId;
};

inline constexpr std::size_t kAggregateCount = 27;
extern const std::array<AggregateRow, kAggregateCount> AggregateTable;

// Stretches of the table: transactions, positions, securities.
inline constexpr std::size_t kFirstTransactionRow = 0;
inline constexpr std::size_t kLastTransactionRow = 16;
inline constexpr std::size_t kFirstPositionRow = 17;
inline constexpr std::size_t kLastPositionRow = 21;
inline constexpr std::size_t kFirstSecurityRow = 22;
inline constexpr std::size_t kLastSecurityRow = 26;
