#pragma once

#include <string>

#include "checks/Finding.h"
#include "model/OfxRecord.h"

// Checks the accrued interest of every debt trade not yet reported: it may not
// exceed the TOTAL in magnitude, and a zero-coupon bond has none. Only the
// investment transactions are read; the other collections travel with them.
void CheckAccruedInterest(RecordSpan invTrans, const RecordList& positions, const RecordList& securities,
                          const RecordList& stmtTrans, FindingSink out);
