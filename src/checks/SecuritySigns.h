#pragma once

#include <string>

#include "checks/Finding.h"
#include "model/OfxRecord.h"

// Sign rules of the security descriptions: a debt's par value and an
// option's shares per contract must be positive.
void CheckSecuritySigns(RecordSpan securities, FindingSink out);
