#pragma once

#include <string_view>

// Whether a report still begins with the text a view showed of it, as it does
// while a run only appends to it. Told by the shown text's first and last
// bytes standing where they stood: a run starts its report anew, and
// comparing the whole at every line would make a directory run of thousands
// of files quadratic.
inline bool ContinuesReport(std::string_view report, std::string_view shown) {
    constexpr std::size_t kEdge = 64;
    if (report.size() < shown.size()) {
        return false;
    }
    const std::size_t edge = shown.size() < kEdge ? shown.size() : kEdge;
    const std::size_t tail = shown.size() - edge;
    return report.substr(0, edge) == shown.substr(0, edge) && report.substr(tail, edge) == shown.substr(tail, edge);
}
