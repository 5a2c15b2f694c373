#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/TextSet.h"

namespace {

// Far more texts than announced, so the set grows several times; every text
// is new once and known after, an empty text included.
TEST(TextSet, KnowsEveryTextItWasGivenAcrossGrowth) {
    std::vector<std::string> texts = {"", "F1", "f1", "F1 ",
                                      std::string("F\0"
                                                  "1",
                                                  3)};
    for (int i = 0; i < 5000; ++i) {
        texts.push_back("FITID-" + std::to_string(i));
    }
    TextSet set(3);
    for (const std::string& text : texts) {
        EXPECT_TRUE(set.Insert(text)) << text;
    }
    for (const std::string& text : texts) {
        EXPECT_FALSE(set.Insert(text)) << text;
    }
    EXPECT_FALSE(set.Insert(std::string_view()));
    EXPECT_TRUE(set.Insert("FITID-5000"));
}

}  // namespace
