#pragma once

#include <string>

#include "checks/Finding.h"
#include "model/OfxRecord.h"

// Sign rules of the investment transactions: each record goes to the rule set
// of its kind, and a record that breaks a rule is reported and marked.
void CheckInvTranSigns(RecordSpan invTrans, FindingSink out);
