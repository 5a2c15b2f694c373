#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "checks/Finding.h"

// The checks a run makes, chosen by id or by family (the id's words up to a
// "-": "value" takes "value-date", "value-amount" and the rest), as
// --select and --ignore give them. An empty selection takes every check.
struct CheckFilter {
    std::vector<std::string> select;
    std::vector<std::string> ignore;

    bool Allows(std::string_view checkId) const;
};

// Every check id a run can give, the content checks' and the standard's.
std::span<const std::string_view> KnownCheckIds();

// Splits a comma-separated list of ids and families into out. Returns the
// first item that names no known check (empty when all are known).
std::string ParseCheckList(std::string_view list, std::vector<std::string>& out);

// Leaves out of findings those the filter does not allow (none when null).
void KeepAllowed(std::vector<Finding>& findings, const CheckFilter* filter);
