#pragma once

#include <string>

#include "model/OfxRecord.h"

// Sign rule of the payments: the amount is never negative.
void CheckPaymentSigns(RecordList& payments, std::string& reportText);
