#include "checks/SignRule.h"

std::string_view SignPhrase(SignRule rule) {
    switch (rule) {
    case SignRule::GreaterThanZero: return "greater than zero";
    case SignRule::GreaterOrEqualZero: return "greater than or equal to zero";
    case SignRule::LessThanZero: return "less than zero";
    case SignRule::LessOrEqualZero: return "less than or equal to zero";
    case SignRule::NotEqualZero: return "not equal to zero";
    }
    return {};
}

bool CheckSign(double value, SignRule rule, std::string_view tag, std::string_view text,
               std::string& findings) {
    if (SignHolds(value, rule)) {
        return true;
    }
    findings.append("\t").append(tag).append(text).append("\r\n");
    findings.append("\t").append(tag).append(" should be ").append(SignPhrase(rule)).append("\r\n\r\n");
    return false;
}
