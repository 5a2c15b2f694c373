/*
 * Decides which checks' findings are kept, from a list of selected and a list of ignored names,
 * and reads such lists from comma-separated text. Parsing and filtering share one matching rule,
 * so a name accepted here can match at least one known check.
 */
#include "analysis/CheckFilter.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<std::string_view, 24> kKnownIds = {
    "security-type",
    "security-uniqueness",
    "fitid-uniqueness",
    "sign",
    "total",
    "accrued-interest",
    "value-date",
    "value-amount",
    "value-enum",
    "value-length",
    "value-number",
    "value-currency",
    "value-boolean",
    "element-required",
    "element-misplaced",
    "element-repeated",
    "element-order",
    "element-unknown",
    "element-end-tag",
    "element-value",
    "header",
    "charset",
    "date-range",
    "standard-coverage",
};

// An item names the check itself or a family it belongs to: a prefix that
// ends where one of the id's words ends.
bool Names(std::string_view item, std::string_view checkId) {
    // "value" names "value-date", but "val" and "value-" do not, as the character after them is no
    // hyphen. The size test keeps the index in range.
    return checkId == item ||
           (checkId.size() > item.size() && checkId.starts_with(item) && checkId[item.size()] == '-');
}

bool NamesAny(const std::vector<std::string>& items, std::string_view checkId) {
    return std::any_of(items.begin(), items.end(), [&](const std::string& item) { return Names(item, checkId); });
}

}  // namespace

bool CheckFilter::Allows(std::string_view checkId) const {
    // An empty select allows every check, and ignore wins over select: with "value" selected and
    // "value-date" ignored, "value-amount" passes while "value-date" and "sign" do not.
    return (select.empty() || NamesAny(select, checkId)) && !NamesAny(ignore, checkId);
}

void KeepAllowed(std::vector<Finding>& findings, const CheckFilter* filter) {
    if (filter == nullptr) {
        return;
    }
    std::erase_if(findings, [filter](const Finding& finding) { return !filter->Allows(finding.check); });
}

std::span<const std::string_view> KnownCheckIds() { return kKnownIds; }

// Returns the first unknown item, or an empty string when all were known. Items ahead of the
// unknown one are already in out, which is added to and not cleared. Spaces are not trimmed, so "
// total" is unknown.
std::string ParseCheckList(std::string_view list, std::vector<std::string>& out) {
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        // The last item needs its own case: npos + 1 wraps to 0, which would give the whole list
        // again and never end the loop.
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        if (item.empty()) {
            continue;
        }
        if (std::none_of(kKnownIds.begin(), kKnownIds.end(), [&](std::string_view id) { return Names(item, id); })) {
            return std::string(item);
        }
        out.emplace_back(item);
    }
    return {};
}
