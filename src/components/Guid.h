#pragma once

#include <cstdint>
#include <string>

// A 128-bit class or interface identifier.
struct GUID {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];
};

constexpr bool operator==(const GUID& left, const GUID& right) {
    if (left.data1 != right.data1 || left.data2 != right.data2 || left.data3 != right.data3) {
        return false;
    }
    for (int i = 0; i < 8; ++i) {
        if (left.data4[i] != right.data4[i]) {
            return false;
        }
    }
    return true;
}

// The identifier in its usual form, lower case and without braces:
// "4f2a9c61-7b3e-4d58-a1c4-93e0b6d27f15".
std::string GuidText(const GUID& guid);
