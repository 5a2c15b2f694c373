#pragma once

#include <string>

#include "checks/Finding.h"
#include "model/OfxRecord.h"

// Checks that no security repeats the UNIQUEID, the TICKER or the first 32
// characters of the SECNAME of a security before it in collection order.
// Only the securities are read; the other collections travel with them.
void CheckSecurityUniqueness(const RecordList& invTrans, const RecordList& positions, RecordList& securities,
                             FindingSink out);
