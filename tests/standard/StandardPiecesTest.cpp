// A run holds a file as its header and its text from the first "<": the
// checks over the two pieces find what they find over the whole file, at
// the same offsets.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "standard/ValidateStandard.h"
#include "support/Golden.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Inputs() {
    std::vector<fs::path> files;
    for (const fs::path& root : {kCorpusDir, kTestDir}) {
        if (!fs::is_directory(root)) {
            continue;
        }
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
            if (entry.is_regular_file() && entry.path().extension() == ".ofx") {
                files.push_back(entry.path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string Listing(const std::vector<StandardFinding>& findings) {
    std::string text;
    for (const StandardFinding& finding : findings) {
        text += std::to_string(finding.offset) + " " + std::string(finding.check) + " " + finding.message + "\n";
    }
    return text;
}

TEST(StandardPieces, HeaderAndTextFindWhatTheWholeFileDoes) {
    const std::vector<fs::path> files = Inputs();
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        std::string bytes = ReadBytes(file);
        bytes.resize(std::min(bytes.size(), bytes.find('\0')));
        const std::size_t first = std::min(bytes.size(), bytes.find('<'));
        const std::string_view whole(bytes);
        EXPECT_EQ(Listing(ValidateStandard(whole.substr(0, first), first, whole.substr(first))),
                  Listing(ValidateStandard(whole)))
            << file;
    }
}

}  // namespace
