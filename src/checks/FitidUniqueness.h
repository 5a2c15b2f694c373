#pragma once

#include <string>

#include "checks/Finding.h"
#include "checks/Spread.h"
#include "model/OfxRecord.h"

// Checks that no transaction of one collection repeats the FITID of a
// transaction before it in collection order. A large collection is looked
// through in parts told by the FITIDs' hashes (a repeated FITID falls into
// the part of its first), which spread may run at once; the findings are
// then made in collection order, as in one pass.
void CheckFitidUniqueness(RecordList& records, FindingSink out, const Spread& spread = SpreadInOrder);
