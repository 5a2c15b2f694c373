#pragma once

#include <string>

#include "checks/Finding.h"
#include "model/OfxRecord.h"

// Checks the TOTAL of every buy, sell and reinvestment not yet reported against
// the amount computed from its units, price and charges. Only the investment
// transactions are read; the other collections travel with them.
void CheckTotals(RecordSpan invTrans, const RecordList& positions, const RecordList& securities, FindingSink out);
