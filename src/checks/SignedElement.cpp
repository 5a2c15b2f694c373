#include "checks/SignedElement.h"

bool CheckElementSign(const OfxRecord& record, const NumericElement& element, SignRule rule,
                      std::string& findings) {
    const double value = record.*element.value;
    // The text, which lies apart from the numbers in the record, is read
    // only for a finding.
    return SignHolds(value, rule) || CheckSign(value, rule, element.tag, record.*element.text, findings);
}
