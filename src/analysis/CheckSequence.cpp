#include "analysis/CheckSequence.h"

const std::array<CheckStep, 7> kCheckSequence = {{
    {"Verifying Security Types\r\n", "Verifying Security Types\r\n", nullptr},
    {"Verifying Security Uniqueness\r\n", "Verifying Security Uniqueness\r\n", nullptr},
    {"Verifying FITID Uniqueness\r\n", "Verifying Inv FITID Uniqueness\r\n", nullptr},
    {"", "Verifying Stmt FITID Uniqueness\r\n", nullptr},
    {"Verifying Sign Correctness\r\n", "Verifying Sign Correctness\r\n", nullptr},
    {"Verifying Total Calculations\r\n", "Verifying Total Calculations\r\n", nullptr},
    {"Verifying Other\r\n", "Verifying Other\r\n", nullptr},
}};
