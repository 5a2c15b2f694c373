#include "checks/SignedElement.h"

bool CheckElementSign(const OfxRecord& record, const NumericElement& element, SignRule rule,
                      std::string& findings) {
    return CheckSign(record.*element.value, rule, element.tag, record.*element.text, findings);
}
