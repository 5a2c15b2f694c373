#pragma once

#include <string>

#include "model/OfxRecord.h"

// Checks that no transaction of one collection repeats the FITID of a
// transaction before it in collection order.
void CheckFitidUniqueness(RecordList& records, std::string& reportText);
