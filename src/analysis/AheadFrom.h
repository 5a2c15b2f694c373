#pragma once

#include <cstdint>

// Files of at least this size are analysed while their parser stage runs
// (AnalysisAhead) by default: below it the analysis takes a few
// milliseconds, about what handing it to another thread saves.
inline constexpr std::uint64_t kAnalyseAheadFrom = std::uint64_t{1} << 20;
