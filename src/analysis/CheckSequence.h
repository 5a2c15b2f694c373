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
    // The check reads the findings recorded against the records by the
    // checks before it (OfxRecord::findingCode), so it must run after them;
    // a check that does not may run at the same time as those before it.
    bool readsEarlierFindings = false;
};

extern const std::array<CheckStep, 7> kCheckSequence;
