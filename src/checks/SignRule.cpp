#include "checks/SignRule.h"

#include "checks/ReportLines.h"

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

std::string SignRequirement(std::string_view tag, SignRule rule) {
    return std::string(tag).append(" should be ").append(SignPhrase(rule));
}

bool CheckSign(double value, SignRule rule, std::string_view tag, std::string_view text,
               std::string& findings) {
    if (SignHolds(value, rule)) {
        return true;
    }
    const std::string requirement = SignRequirement(tag, rule);
    ReportLines(findings).Field(tag, text).Line({"\t", requirement}).End();
    return false;
}
