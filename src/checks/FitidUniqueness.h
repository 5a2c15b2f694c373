#pragma once

#include <string>

#include "checks/Finding.h"
#include "model/OfxRecord.h"

// Checks that no transaction of one collection repeats the FITID of a
// transaction before it in collection order.
void CheckFitidUniqueness(RecordList& records, FindingSink out);
