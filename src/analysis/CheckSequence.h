#pragma once

#include <array>
#include <string>
#include <string_view>

#include "checks/Finding.h"
#include "model/StatementRecords.h"

// One call of a content check in the order every run makes them.
struct CheckStep {
    std::string_view progressLine;  // written before the call in a single-file run; may be empty
    std::string_view heading;       // heads the call's findings in a directory run's report
    void (*run)(StatementRecords& records, FindingSink out);
};

extern const std::array<CheckStep, 7> kCheckSequence;
