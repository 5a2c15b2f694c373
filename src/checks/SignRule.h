#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The sign an amount must have in its context; every rule compares with zero.
enum class SignRule : std::int32_t {
    GreaterThanZero = 0,
    GreaterOrEqualZero = 1,
    LessThanZero = 2,
    LessOrEqualZero = 3,
    NotEqualZero = 4,
};

// Whether value keeps the rule, exactly and without tolerance (-0.0 is zero).
inline bool SignHolds(double value, SignRule rule) {
    switch (rule) {
    case SignRule::GreaterThanZero: return value > 0.0;
    case SignRule::GreaterOrEqualZero: return value >= 0.0;
    case SignRule::LessThanZero: return value < 0.0;
    case SignRule::LessOrEqualZero: return value <= 0.0;
    case SignRule::NotEqualZero: return value != 0.0;
    }
    return false;
}

// "greater than zero" and the like: what the rule asks of a value.
std::string_view SignPhrase(SignRule rule);

// "<TAG> should be greater than zero" and the like: what the rule asks of the
// element, as a sign finding says it.
std::string SignRequirement(std::string_view tag, SignRule rule);
