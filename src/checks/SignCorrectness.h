#pragma once

#include <string>

#include "checks/Finding.h"
#include "model/OfxRecord.h"

// The sign-correctness pass: the sign rules of every collection, in the
// collections' order, each reporting its records in their own order.
void CheckSigns(RecordList& invTrans, RecordList& positions, RecordList& securities,
                RecordList& stmtTrans, RecordList& payments, FindingSink out);
