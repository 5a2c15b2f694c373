#pragma once

#include <string>

#include "checks/Finding.h"
#include "checks/Spread.h"
#include "model/OfxRecord.h"

// Checks that no transaction of one collection repeats the FITID of a
// transaction before it in collection order. With spread, the collection's
// FITIDs are hashed in pieces and sorted by hash into parts looked through
// at once (a repeated FITID falls into the part of its first); the findings
// are then made in collection order, as in one pass.
void CheckFitidUniqueness(RecordList& records, FindingSink out, const Spread& spread = SpreadInOrder);
