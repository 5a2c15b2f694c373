#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "checks/Finding.h"
#include "checks/Spread.h"
#include "model/StatementRecords.h"

// One pass of a check over the records of one of the collections.
struct CheckPart {
    RecordList StatementRecords::*collection;
    // The pass over records, the collection or a piece of it; the other
    // collections are only read. Null for a pass that splits (runSpread).
    void (*run)(StatementRecords& records, RecordSpan piece, FindingSink out);
    // The findings on each record depend on that record alone (and on what
    // the pass only reads): the pass over the whole collection gives the
    // passes over its pieces one after the other, so the pieces may be
    // checked at once, each into its own text, and the texts joined in order.
    bool byRecord;
    // In place of run, a pass over the whole collection that splits its work
    // into parts run through spread (SpreadInOrder in a sequential run).
    void (*runSpread)(StatementRecords& records, FindingSink out, const Spread& spread) = nullptr;
};

// One content check in the order every run makes them.
struct CheckStep {
    std::string_view progressLine;     // written before the call in a single-file run; may be empty
    std::string_view heading;          // heads the call's findings in a directory run's report
    std::span<const CheckPart> parts;  // made one after the other
    // The check reads the findings recorded against the records by the
    // checks before it (OfxRecord::findingCode), so it must run after them;
    // a check that does not may run at the same time as those before it.
    bool readsEarlierFindings = false;
    // The check changes what later checks read of a record besides its
    // findings (it re-types transactions), so they must run after it.
    bool changesRecords = false;

    // The whole check: each part over its whole collection, in order.
    void Run(StatementRecords& records, FindingSink out) const;
};

extern const std::array<CheckStep, 7> kCheckSequence;
