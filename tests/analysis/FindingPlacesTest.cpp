// The places a collecting run gives its findings: a repeat also points at
// the text it repeats.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/AnalyzeFile.h"
#include "support/Golden.h"
#include "support/RecordingView.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(FindingPlaces, RepeatsPointAtTheFirst) {
    TempDir temp;
    const fs::path file = temp.Path() / "fitid_duplicates.ofx";
    fs::copy_file(kTestDir / "checks" / "fixtures" / "fitid_duplicates.ofx", file);
    FileFindings found;
    FileRunOptions options;
    options.collect = &found;
    RecordingView view;
    std::string fileName = file.string();
    std::string report;
    AnalyzeFile(fileName, report, view, {}, options);
    // In the order of the collections: F1 stands first at line 60, and X9 at
    // 150, where its collection begins; a missing FITID that repeats
    // another missing one has nothing to point at.
    std::vector<std::string> repeats;
    for (const LocatedFinding& finding : found.findings) {
        if (finding.check == "fitid-uniqueness" && finding.hasFitid) {
            ASSERT_EQ(finding.related.size(), 1u);
            repeats.push_back(std::to_string(finding.elementPlace.line) + " -> " +
                              std::to_string(finding.related[0].place.line) + ": " + finding.related[0].message);
        } else {
            EXPECT_TRUE(finding.related.empty()) << finding.check;
        }
    }
    EXPECT_EQ(repeats, (std::vector<std::string>{
                           "78 -> 60: <FITID>F1 also stands here",
                           "96 -> 60: <FITID>F1 also stands here",
                           "168 -> 60: <FITID>F1 also stands here",
                           "42 -> 150: <FITID>X9 also stands here",
                           "224 -> 214: <FITID>B1 also stands here",
                       }));
}

}  // namespace
