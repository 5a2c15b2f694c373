#pragma once

#include <string>

#include "checks/Finding.h"
#include "model/OfxRecord.h"

// Sign rule of the payments: the amount is never negative.
void CheckPaymentSigns(RecordSpan payments, FindingSink out);
