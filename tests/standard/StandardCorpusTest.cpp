// The standard checks over the real-world files: every error they give
// there is listed, with its place, in fixtures/corpus-errors.expected, so
// that a change of rule shows in that list.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "StandardStatements.h"
#include "support/Golden.h"
#include "standard/ValidateStandard.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as stored, so that finding offsets and the lines counted from them
// match the file. A file that cannot be opened gives an empty string.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(StandardCorpus, ErrorsAreTheListedOnes) {
    const fs::path corpus = OFX_CORPUS_DIR;
    // Without the corpus the test is skipped, not failed.
    if (!fs::is_directory(corpus)) {
        GTEST_SKIP() << "no corpus at " << corpus;
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(corpus)) {
        if (entry.is_regular_file() && entry.path().extension() == ".ofx") {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no fixed order; sorting keeps the list the same from run to run.
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    std::string errors;
    for (const fs::path& path : files) {
        const std::string file = ReadText(path);
        for (const StandardFinding& finding : ValidateStandard(file)) {
            // Warnings and notes stay out, so a change in them leaves the list as it is.
            if (finding.severity == StandardSeverity::Error) {
                // The path is relative and written with forward slashes, so the list depends
                // neither on where the corpus lies nor on the platform. The offset becomes a line
                // number, as in "bank/a.ofx:42: check: message".
                errors += fs::relative(path, corpus).generic_string() + ":" +
                          std::to_string(StandardStatements::LineOf(file, finding.offset)) + ": " +
                          std::string(finding.check) + ": " + finding.message + "\n";
            }
        }
    }
    ExpectMatchesGolden(kTestDir / "standard/fixtures/corpus-errors.expected", errors);
}

}  // namespace
