/*
 * Runs the parser over a folder of OFX and QFX files and checks each one against a short table of
 * known rejections; a file not in the table must parse without errors. CorpusFiles gives the names
 * relative to the folder, and those names are also the keys of the table. Each test copies a file
 * to a temporary folder before it parses, because the stage writes its output beside its input.
 * Without the corpus folder the tests skip rather than fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "parser/ParseAndReport.h"
#include "support/Golden.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The two first fields are compared as text with the first entry of the trace; why is only printed
// when a listed file unexpectedly passes.
struct ExpectedFailure {
    const char* firstCode;
    const char* firstLocation;  // in the file's own lines
    const char* why;
};

// The real-world files the parser rejects, each for a fault of the file.
const std::map<std::string, ExpectedFailure> kExpectedFailures = {
    {"ofxparse/anzcc.ofx",
     {"109", "line 7, column 8",
      "declares OFX 2.x XML but leaves elements open in the OFX 1.x way (<CODE>0 without </CODE>)"}},
    {"ofxparser/ofxdata-google.ofx",
     {"117", "line 44, column 33", "OFX 1.x <MEMO> with neither a value nor an end tag, ended by </INVTRAN>"}},
    {"ofxparser/ofxdata-selfclose.ofx",
     {"103", "line 85, column 1",
      "OFX 1.x <BALAMT> with neither a value nor an end tag, before <DTASOF>, so </LEDGERBAL> finds it still open"}},
};

std::vector<std::string> CorpusFiles() {
    std::vector<std::string> files;
    // A missing folder gives an empty list, which the callers turn into a skip; the iterator below
    // would throw on it.
    if (!fs::is_directory(kCorpusDir)) {
        return files;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kCorpusDir)) {
        std::string extension = entry.path().extension().string();
        // Lower-cased so that "A.OFX" counts as well as "a.ofx".
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (entry.is_regular_file() && (extension == ".ofx" || extension == ".qfx")) {
            // The generic form has forward slashes, as the keys of kExpectedFailures do; a name in
            // another form would miss its entry.
            files.push_back(fs::relative(entry.path(), kCorpusDir).generic_string());
        }
    }
    // Directory order is unspecified; sorting keeps the order of failures the same from run to
    // run.
    std::sort(files.begin(), files.end());
    return files;
}

// The label must hold its padding and "= " exactly: "Error Code    = " on "Error Code    =
// 109\r\n" gives "109". A missing label gives an empty string, and a value without a CR LF after
// it runs to the end of the trace.
std::string FieldOfFirstEntry(const std::string& trace, const std::string& label) {
    const std::size_t at = trace.find(label);
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t start = at + label.size();
    return trace.substr(start, trace.find("\r\n", start) - start);
}

TEST(Corpus, EveryFileIsClassified) {
    const std::vector<std::string> files = CorpusFiles();
    if (files.empty()) {
        GTEST_SKIP() << "no corpus at " << kCorpusDir;
    }
    // An entry whose file is gone would otherwise never be looked up below, and its expectation
    // would lapse unnoticed.
    for (const auto& [name, failure] : kExpectedFailures) {
        EXPECT_NE(std::find(files.begin(), files.end(), name), files.end()) << name << " is not in the corpus";
    }
    TempDir temp;
    for (const std::string& name : files) {
        const fs::path copy = temp.Path() / fs::path(name).filename();
        // One folder serves the whole loop and the copy drops its subfolder, so files of the same
        // name in two subfolders land on one path.
        fs::copy_file(kCorpusDir / name, copy, fs::copy_options::overwrite_existing);
        std::string report;
        const bool passed = ParseAndReport(copy.string(), report);
        const auto expected = kExpectedFailures.find(name);
        if (expected == kExpectedFailures.end()) {
            EXPECT_TRUE(passed) << name << ":\n" << report;
            EXPECT_EQ(report, "No Parse Errors\r\n\r\n") << name;
        } else {
            EXPECT_FALSE(passed) << name << " should fail: " << expected->second.why;
            EXPECT_EQ(FieldOfFirstEntry(report, "Error Code    = "), expected->second.firstCode) << name;
            EXPECT_EQ(FieldOfFirstEntry(report, "Error Location = "), expected->second.firstLocation) << name;
        }
    }
}

// The whole trace of each rejected file, as the parser stage reports it: what
// a user reads to mend the file.
TEST(Corpus, RejectedFilesGiveTheirWholeTrace) {
    if (!fs::is_directory(kCorpusDir)) {
        GTEST_SKIP() << "no corpus at " << kCorpusDir;
    }
    const fs::path traces = kTestDir / "parser" / "corpus_traces";
    for (const auto& [name, failure] : kExpectedFailures) {
        TempDir temp;
        const fs::path copy = temp.Path() / fs::path(name).filename();
        // Stops here because copy_file would throw on a missing file.
        ASSERT_TRUE(fs::exists(kCorpusDir / name)) << name;
        fs::copy_file(kCorpusDir / name, copy);
        std::string report;
        EXPECT_FALSE(ParseAndReport(copy.string(), report)) << name;
        // The golden file is named by the stem alone, so "ofxparse/anzcc.ofx" is compared with
        // "anzcc.expected"; two rejected files with one stem would share it.
        ExpectMatchesGolden(traces / (fs::path(name).stem().string() + ".expected"), report);
    }
}

// The regenerated text of every accepted file gives the same report as the file.
TEST(Corpus, RegeneratedTextAnalysesAlike) {
    const std::vector<std::string> files = CorpusFiles();
    if (files.empty()) {
        GTEST_SKIP() << "no corpus at " << kCorpusDir;
    }
    for (const std::string& name : files) {
        if (kExpectedFailures.count(name) != 0) {
            continue;
        }
        TempDir temp;
        const fs::path copy = temp.Path() / "source.ofx";
        fs::copy_file(kCorpusDir / name, copy);
        const std::string report = AnalyzeToReport(copy);
        const fs::path regenerated = temp.Path() / "regenerated.ofx";
        // Copied under an .ofx name because the stage refuses an .OR1 file as its source. The copy
        // must follow the first analysis, which writes source.OR1.
        fs::copy_file(temp.Path() / "source.OR1", regenerated);
        EXPECT_EQ(AnalyzeToReport(regenerated), report) << name;
        // And the regenerated text regenerates itself.
        EXPECT_EQ(ReadBytes(temp.Path() / "regenerated.OR1"), ReadBytes(regenerated)) << name;
    }
}

}  // namespace
