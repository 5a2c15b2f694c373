#pragma once

#include <string>

#include "checks/Finding.h"
#include "model/OfxRecord.h"

// Sign rules of the positions: only long positions with units of zero or more
// are accepted; every other position is reported as skipped.
void CheckPositionSigns(RecordSpan positions, FindingSink out);
