#pragma once

#include <string>

#include "checks/SignRule.h"
#include "model/NumericElement.h"

// CheckSign on the record's element.
bool CheckElementSign(const OfxRecord& record, const NumericElement& element, SignRule rule,
                      std::string& findings);
