/*
 * Puts a sign rule into words for findings: the tag UNITS with LessOrEqualZero becomes "UNITS
 * should be less than or equal to zero".
 */
#include "checks/SignRule.h"

std::string_view SignPhrase(SignRule rule) {
    switch (rule) {
    case SignRule::GreaterThanZero: return "greater than zero";
    case SignRule::GreaterOrEqualZero: return "greater than or equal to zero";
    case SignRule::LessThanZero: return "less than zero";
    case SignRule::LessOrEqualZero: return "less than or equal to zero";
    case SignRule::NotEqualZero: return "not equal to zero";
    }
    // A value outside the enumerators gives an empty phrase.
    return {};
}

std::string SignRequirement(std::string_view tag, SignRule rule) {
    return std::string(tag).append(" should be ").append(SignPhrase(rule));
}
