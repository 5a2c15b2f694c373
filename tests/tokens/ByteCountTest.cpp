#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "tokens/ByteCount.h"

namespace {

// Lengths about every border of the counting blocks: 16 bytes, and the 255
// blocks after which the byte-wide counts are added up; texts that are all
// hits, so that a count that overflows shows.
TEST(ByteCount, CountsEveryByteOfTheSetAtEveryLength) {
    std::mt19937 random(11);
    const std::string alphabet = "<\r\nab";
    for (const std::size_t length : std::initializer_list<std::size_t>{0, 1, 15, 16, 17, 255, 4079, 4080, 4081, 4096, 8160, 8161, 20000}) {
        std::string mixed;
        for (std::size_t at = 0; at < length; ++at) {
            mixed += alphabet[random() % alphabet.size()];
        }
        const auto plain = [&mixed](const std::string& set) {
            return static_cast<std::size_t>(std::count_if(mixed.begin(), mixed.end(), [&set](char c) {
                return set.find(c) != std::string::npos;
            }));
        };
        EXPECT_EQ(ByteCount(mixed, '<'), plain("<")) << length;
        EXPECT_EQ(ByteCount(mixed, '<', '\r', '\n'), plain("<\r\n")) << length;
        EXPECT_EQ(ByteCount(mixed, '\r', '\r'), plain("\r")) << length;
        EXPECT_EQ(ByteCount(std::string(length, '<'), '<', '\n'), length);
    }
}

}  // namespace
