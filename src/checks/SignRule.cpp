#include "checks/SignRule.h"

namespace {

bool Holds(double value, SignRule rule) {
    switch (rule) {
    case SignRule::GreaterThanZero: return value > 0.0;
    case SignRule::GreaterOrEqualZero: return value >= 0.0;
    case SignRule::LessThanZero: return value < 0.0;
    case SignRule::LessOrEqualZero: return value <= 0.0;
    case SignRule::NotEqualZero: return value != 0.0;
    }
    return false;
}

std::string_view Phrase(SignRule rule) {
    switch (rule) {
    case SignRule::GreaterThanZero: return "greater than zero";
    case SignRule::GreaterOrEqualZero: return "greater than or equal to zero";
    case SignRule::LessThanZero: return "less than zero";
    case SignRule::LessOrEqualZero: return "less than or equal to zero";
    case SignRule::NotEqualZero: return "not equal to zero";
    }
    return {};
}

}  // namespace

bool CheckSign(double value, SignRule rule, std::string_view tag, std::string_view text,
               std::string& findings) {
    if (Holds(value, rule)) {
        return true;
    }
    findings.append("\t").append(tag).append(text).append("\r\n");
    findings.append("\t").append(tag).append(" should be ").append(Phrase(rule)).append("\r\n\r\n");
    return false;
}
