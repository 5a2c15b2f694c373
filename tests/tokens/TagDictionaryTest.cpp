#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tokens/TagDictionary.h"

namespace {

// Tags of every length up to 40, tags that differ only in their middle bytes,
// and enough of them that the table grows several times.
std::vector<std::string> ManyTags() {
    std::vector<std::string> tags;
    for (std::size_t length = 1; length <= 40; ++length) {
        tags.push_back(std::string(length, 'T'));
    }
    for (char middle = 'a'; middle <= 'z'; ++middle) {
        tags.push_back("<HEADHEAD" + std::string(3, middle) + "TAILTAIL>");
    }
    for (int i = 0; i < 1000; ++i) {
        tags.push_back("<TAG" + std::to_string(i) + ">");
    }
    return tags;
}

TEST(TagDictionary, GivesEveryDistinctTagItsOwnNumber) {
    TagDictionary dictionary;
    const std::vector<std::string> tags = ManyTags();
    std::vector<std::uint32_t> numbers;
    for (const std::string& tag : tags) {
        const std::uint32_t number = dictionary.Intern(tag);
        EXPECT_GE(number, 2U) << tag;
        EXPECT_LT(number, dictionary.End()) << tag;
        numbers.push_back(number);
    }
    EXPECT_EQ(dictionary.End(), tags.size() + 2);
    for (std::size_t i = 0; i < tags.size(); ++i) {
        EXPECT_EQ(dictionary.Intern(tags[i]), numbers[i]) << tags[i];
        EXPECT_EQ(dictionary.Find(tags[i]), numbers[i]) << tags[i];
    }
    EXPECT_EQ(dictionary.End(), tags.size() + 2);
}

TEST(TagDictionary, FindsNothingForTagsItDoesNotHold) {
    TagDictionary dictionary;
    dictionary.Intern("<UNITS>");
    dictionary.Intern("<HEADHEADaaaTAILTAIL>");
    for (const char* absent : {"<UNIT>", "<UNITS", "<units>", "", "<HEADHEADabaTAILTAIL>"}) {
        EXPECT_EQ(dictionary.Find(absent), TagDictionary::kNoTag) << absent;
    }
    EXPECT_EQ(dictionary.Find(std::string_view("<UNITS>\0", 8)), TagDictionary::kNoTag);
}

// A tag read in one load with the bytes after it, as the token list reads
// tags inside its text, gets the number of the same tag read on its own:
// the bytes after the tag count for nothing, at every length.
TEST(TagDictionary, ReadsATagWithTheBytesAfterItAsTheTagAlone) {
    TagDictionary dictionary;
    for (const std::string& tag : ManyTags()) {
        for (const char after : {'\0', 'T', '>'}) {
            const std::string text = tag + std::string(20, after);
            const std::uint32_t number =
                dictionary.Intern(std::string_view(text).substr(0, tag.size()), text.data() + text.size());
            EXPECT_EQ(dictionary.Find(tag), number) << tag;
            EXPECT_EQ(dictionary.Intern(tag), number) << tag;
        }
    }
    EXPECT_EQ(dictionary.End(), ManyTags().size() + 2);
}

}  // namespace
