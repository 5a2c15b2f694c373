// The other forms of the findings: JSON Lines and compiler-style lines, each
// finding at its file's line and column; several files, jobs, quiet runs and
// parser output elsewhere.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <map>
#include <cstdlib>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/Golden.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

ProgramResult RunIn(const fs::path& folder, const std::vector<std::string>& arguments,
                    const std::string& redirection = {}) {
    return RunProgramIn(OFX_ANALYZER_PROGRAM, folder, arguments, redirection);
}

const fs::path kFormats = kTestDir / "cli" / "formats";
const fs::path kChecks = kTestDir / "checks" / "fixtures";

// A finding of every check, and values that are not plain ASCII.
const std::vector<fs::path> kFixtures = {
    kChecks / "types_transactions.ofx", kChecks / "unique_identifiers.ofx", kChecks / "fitid_duplicates.ofx",
    kChecks / "signs_positions.ofx",    kChecks / "totals_debt_option.ofx", kChecks / "accrued_rules.ofx",
    kFormats / "charset_1252.ofx",      kFormats / "stray_bytes.ofx",
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The bytes of the file from line and column on, lines ending as editors
// end them: at LF (so at CR LF), or at CR in a file without any LF.
std::string At(const std::string& file, std::size_t line, std::size_t column) {
    const char end = file.find('\n') == std::string::npos ? '\r' : '\n';
    std::size_t at = 0;
    for (std::size_t current = 1; current < line && at < file.size(); ++at) {
        if (file[at] == end) {
            ++current;
        }
    }
    return file.substr(std::min(file.size(), at + column - 1));
}

TEST(Formats, EachFixtureMatchesItsGoldenJsonAndGnuLines) {
    for (const fs::path& fixture : kFixtures) {
        TempDir temp;
        const std::string name = fixture.filename().string();
        fs::copy_file(fixture, temp.Path() / name);
        const std::string stem = fixture.stem().string();
        const ProgramResult json = RunIn(temp.Path(), {"--format=json", name});
        const ProgramResult gnu = RunIn(temp.Path(), {"--format=gnu", name});
        const ProgramResult text = RunIn(temp.Path(), {name});
        ExpectMatchesGolden(kFormats / (stem + ".json"), json.output);
        ExpectMatchesGolden(kFormats / (stem + ".gnu"), gnu.output);
        // The same status in every format, and the same files beside the source.
        EXPECT_EQ(json.status, text.status) << name;
        EXPECT_EQ(gnu.status, text.status) << name;
        EXPECT_EQ(json.status, 1) << name;
    }
}

// Every finding's places hold its aggregate's and element's start tags, its
// text is the report's own, and the JSON parses back as one object a file.
TEST(Formats, JsonFindingsPointAtTheirTagsAndQuoteTheReport) {
    for (const fs::path& fixture : kFixtures) {
        TempDir temp;
        const std::string name = fixture.filename().string();
        fs::copy_file(fixture, temp.Path() / name);
        const std::string file = ReadBytes(fixture);
        const std::string report = RunIn(temp.Path(), {name}).output;
        const std::vector<std::string> lines = Lines(RunIn(temp.Path(), {"--format=json", name}).output);
        ASSERT_EQ(lines.size(), 1u) << name;
        const nlohmann::json object = nlohmann::json::parse(lines[0]);
        EXPECT_EQ(object["file"], name);
        EXPECT_EQ(object["parser"]["outcome"], "passed");
        ASSERT_FALSE(object["findings"].empty()) << name;
        const std::string charset = name == "charset_1252.ofx" ? "1252" : "";
        for (const nlohmann::json& finding : object["findings"]) {
            const std::string aggregate = finding["aggregate"];
            EXPECT_EQ(At(file, finding["line"], finding["column"]).substr(0, aggregate.size()), aggregate)
                << name << " " << finding.dump();
            if (finding.contains("element_line")) {
                const std::string element = finding["element"];
                EXPECT_EQ(At(file, finding["element_line"], finding["element_column"]).substr(0, element.size()),
                          element)
                    << name << " " << finding.dump();
            }
            if (charset.empty() && name != "stray_bytes.ofx") {
                EXPECT_NE(report.find(finding["text"].get<std::string>()), std::string::npos) << name;
            }
        }
    }
}

// Real files checked against the standard: the whole JSON line of each, and
// every finding of the standard at the start tag it names, with its hint.
TEST(Formats, ValidatedRealFilesMatchTheirGoldenJson) {
    const std::vector<fs::path> files = {kCorpusDir / "ofx-reader" / "nubank.ofx",
                                         kCorpusDir / "ofxparse" / "ofx-v102-empty-tags.ofx"};
    for (const fs::path& original : files) {
        if (!fs::exists(original)) {
            GTEST_SKIP() << "no corpus at " << kCorpusDir;
        }
        TempDir temp;
        const std::string name = original.filename().string();
        fs::copy_file(original, temp.Path() / name);
        const ProgramResult json = RunIn(temp.Path(), {"--validate", "--no-parser-output", "--format=json", name});
        ExpectMatchesGolden(kFormats / ("validated-" + original.stem().string() + ".json"), json.output);
        EXPECT_EQ(json.status, 1) << name;
        const std::string file = ReadBytes(original);
        std::size_t standard = 0;
        const nlohmann::json object = nlohmann::json::parse(json.output);
        for (const nlohmann::json& finding : object["findings"]) {
            if (!finding.contains("hint")) {
                continue;
            }
            ++standard;
            if (!finding.contains("element")) {
                continue;  // the header's
            }
            const std::string element = finding["element"];
            EXPECT_EQ(At(file, finding["line"], finding["column"]).substr(0, element.size()), element)
                << name << " " << finding.dump();
        }
        EXPECT_GT(standard, 0u) << name;
    }
}

// A note alone (a message set the standard's checks pass over) is no
// finding for the exit status, for a named file as under --dir.
TEST(Formats, ANoteAloneCountsForNothing) {
    TempDir temp;
    fs::create_directory(temp.Path() / "d");
    fs::copy_file(kFormats / "coverage_note.ofx", temp.Path() / "d" / "note.ofx");
    const std::vector<std::string> only = {"--validate", "--select=standard-coverage", "--no-parser-output"};
    std::vector<std::string> named = only;
    named.insert(named.end(), {"--format=gnu", "d/note.ofx"});
    const ProgramResult file = RunIn(temp.Path(), named);
    EXPECT_EQ(file.status, 0) << file.output;
    EXPECT_NE(file.output.find(": note: the checks against the standard do not cover <BILLPAYMSGSRSV1>"),
              std::string::npos)
        << file.output;
    std::vector<std::string> directory = only;
    directory.insert(directory.end(), {"-q", "--dir", "d"});
    EXPECT_EQ(RunIn(temp.Path(), directory).status, 0);
    // With its content checks, the same file has findings.
    EXPECT_EQ(RunIn(temp.Path(), {"--no-parser-output", "-q", "--dir", "d"}).status, 1);
}

// A failed parse gives each of the parser's errors, at the file's own line
// (the header's lines counted) and column, in every form: the same places as
// the report's "Error Location" lines, and the same status.
TEST(Formats, ParserErrorsStandAtTheirPlacesInEveryForm) {
    TempDir temp;
    const std::string name = "parser_errors.ofx";
    fs::copy_file(kFormats / name, temp.Path() / name);
    const std::string file = ReadBytes(kFormats / name);
    const ProgramResult text = RunIn(temp.Path(), {name});
    const ProgramResult json = RunIn(temp.Path(), {"--format=json", name});
    const ProgramResult gnu = RunIn(temp.Path(), {"--format=gnu", name});
    ExpectMatchesGolden(kFormats / "parser_errors.json", json.output);
    ExpectMatchesGolden(kFormats / "parser_errors.gnu", gnu.output);
    EXPECT_EQ(text.status, 2);
    EXPECT_EQ(json.status, text.status);
    EXPECT_EQ(gnu.status, text.status);
    const nlohmann::json object = nlohmann::json::parse(json.output);
    const nlohmann::json& errors = object["parser"]["errors"];
    ASSERT_EQ(errors.size(), 2u);
    const std::vector<std::string> gnuLines = Lines(gnu.output);
    ASSERT_EQ(gnuLines.size(), errors.size());
    const char* starts[] = {"code>", "</SIGNON>"};
    for (std::size_t i = 0; i < errors.size(); ++i) {
        const std::string line = std::to_string(errors[i]["line"].get<int>());
        const std::string column = std::to_string(errors[i]["column"].get<int>());
        EXPECT_NE(text.output.find("Error Location = line " + line + ", column " + column + "\r\n"), std::string::npos);
        EXPECT_EQ(gnuLines[i].rfind(name + ":" + line + ":" + column + ": error: ", 0), 0u) << gnuLines[i];
        EXPECT_EQ(At(file, errors[i]["line"], errors[i]["column"]).rfind(starts[i], 0), 0u) << errors[i].dump();
    }
}

// Bytes outside UTF-8 are decoded by the header's CHARSET, or written as
// private-use code points that give the bytes back.
TEST(Formats, ValuesAreValidUtf8ThatKeepsTheirBytes) {
    TempDir temp;
    for (const char* name : {"charset_1252.ofx", "stray_bytes.ofx"}) {
        fs::copy_file(kFormats / name, temp.Path() / name);
    }
    const std::vector<std::string> lines =
        Lines(RunIn(temp.Path(), {"--format=json", "charset_1252.ofx", "stray_bytes.ofx"}).output);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["findings"][0]["fitid"], "caf\xc3\xa9 1");  // é from 0xe9
    // 0xff stands as U+10FFFF; the UTF-8 "é" after it stays as it is.
    EXPECT_EQ(nlohmann::json::parse(lines[1])["findings"][0]["fitid"], "x\xf4\x8f\xbf\xbf\xc3\xa9");
    // A checker of JSON as strict as Python's takes the output as it is.
    const ProgramResult checked = RunIn(temp.Path(), {"--format=json", "stray_bytes.ofx"},
                                        "| python3 -c 'import json,sys; "
                                        "[json.loads(l) for l in sys.stdin]' >/dev/null");
    EXPECT_EQ(checked.status, 0) << checked.messages;
}

// A folder of clean, faulty and unparsable statements gives the same bytes,
// files and status with four jobs as with one, in every format.
TEST(Formats, FourJobsGiveWhatOneGives) {
    TempDir temp;
    const fs::path folder = temp.Path() / "statements";
    fs::create_directory(folder);
    int count = 0;
    for (int copy = 0; copy < 6; ++copy) {
        for (const fs::path& fixture : kFixtures) {
            fs::copy_file(fixture, folder / (std::to_string(count++) + "-" + fixture.filename().string()));
        }
        const std::string number = std::to_string(copy);
        WriteBytes(folder / ("u" + number + ".ofx"), "<OFX>\n<A>\n</C>\n</OFX>\n");
        fs::copy_file(kTestDir / "analysis" / "fixtures" / "no_aggregates.ofx", folder / ("clean" + number + ".ofx"));
    }
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    for (const std::string format : {"--format=text", "--format=json", "--format=gnu"}) {
        std::vector<std::string> one = {format, "-j", "1"};
        std::vector<std::string> four = {format, "--jobs=4"};
        one.insert(one.end(), files.begin(), files.end());
        four.insert(four.end(), files.begin(), files.end());
        const ProgramResult byOne = RunIn(folder, one);
        const std::string or1 = ReadBytes(folder / "u0.TR1");
        const ProgramResult byFour = RunIn(folder, four);
        EXPECT_EQ(byFour.output, byOne.output) << format;
        EXPECT_EQ(byFour.messages, byOne.messages) << format;
        EXPECT_EQ(byFour.status, 2) << format;  // the worst: the unparsable files
        EXPECT_EQ(byOne.status, 2) << format;
        EXPECT_EQ(ReadBytes(folder / "u0.TR1"), or1);
        const ProgramResult dirByOne = RunIn(temp.Path(), {format, "--dir", "statements"});
        std::vector<std::string> outs;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == ".OUT") {
                outs.push_back(ReadBytes(entry.path()));
                fs::remove(entry.path());
            }
        }
        const ProgramResult dirByFour = RunIn(temp.Path(), {format, "--dir", "statements", "-j4"});
        std::size_t again = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            again += entry.path().extension() == ".OUT" ? 1 : 0;
        }
        EXPECT_EQ(again, outs.size());
        EXPECT_EQ(dirByFour.output, dirByOne.output) << format;
        EXPECT_EQ(dirByFour.messages, dirByOne.messages) << format;
        EXPECT_EQ(dirByFour.status, dirByOne.status) << format;
        // Writing nothing: the same again, and not a file more in the folder.
        const auto entries = [&folder] {
            return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
        };
        const auto before = entries();
        const ProgramResult bareByOne =
            RunIn(temp.Path(), {format, "--dir", "statements", "--no-parser-output", "--no-reports", "-j1"});
        const ProgramResult bareByFour =
            RunIn(temp.Path(), {format, "--dir", "statements", "--no-parser-output", "--no-reports", "-j4"});
        EXPECT_EQ(bareByFour.output, bareByOne.output) << format;
        EXPECT_EQ(bareByFour.messages, bareByOne.messages) << format;
        EXPECT_EQ(bareByFour.status, dirByOne.status) << format;
        EXPECT_EQ(bareByOne.status, dirByOne.status) << format;
        EXPECT_EQ(entries(), before) << format;
        // Reports without parser outputs: files are analysed while the
        // folder is read, and the reports are the same as one job writes.
        const auto reports = [&folder] {
            std::map<std::string, std::string> found;
            for (const auto& entry : fs::directory_iterator(folder)) {
                if (entry.path().extension() == ".OUT") {
                    found.emplace(entry.path().filename().string(), ReadBytes(entry.path()));
                    fs::remove(entry.path());
                }
            }
            return found;
        };
        const ProgramResult reportsByOne =
            RunIn(temp.Path(), {format, "--dir", "statements", "--no-parser-output", "-j1"});
        const auto writtenByOne = reports();
        const ProgramResult reportsByFour =
            RunIn(temp.Path(), {format, "--dir", "statements", "--no-parser-output", "-j4"});
        EXPECT_EQ(reports(), writtenByOne) << format;
        EXPECT_EQ(writtenByOne.size(), outs.size()) << format;
        EXPECT_EQ(reportsByFour.output, reportsByOne.output) << format;
        EXPECT_EQ(reportsByFour.messages, reportsByOne.messages) << format;
        EXPECT_EQ(reportsByFour.status, dirByOne.status) << format;
    }
}

TEST(Formats, SeveralFilesInTextAreHeadedByTheirNames) {
    TempDir temp;
    fs::copy_file(kChecks / "fitid_duplicates.ofx", temp.Path() / "a.ofx");
    fs::copy_file(kTestDir / "analysis" / "fixtures" / "no_aggregates.ofx", temp.Path() / "b.ofx");
    const ProgramResult both = RunIn(temp.Path(), {"a.ofx", "b.ofx"});
    const ProgramResult a = RunIn(temp.Path(), {"a.ofx"});
    const ProgramResult b = RunIn(temp.Path(), {"b.ofx"});
    EXPECT_EQ(both.output, "==> a.ofx <==\r\n" + a.output + "\r\n==> b.ofx <==\r\n" + b.output);
    EXPECT_EQ(both.messages,
              "ofx-analyzer: a.ofx: Completed Analyzing File.\n"
              "ofx-analyzer: b.ofx: Completed Analyzing File.\n"
              "2 files, 1 with findings (6 errors, 1 warning)\n");
    EXPECT_EQ(both.status, 1);
}

TEST(Formats, QuietLeavesOnlyFindingsAndFailures) {
    TempDir temp;
    fs::copy_file(kChecks / "fitid_duplicates.ofx", temp.Path() / "a.ofx");
    fs::copy_file(kTestDir / "analysis" / "fixtures" / "no_aggregates.ofx", temp.Path() / "clean.ofx");
    WriteBytes(temp.Path() / "bad.ofx", "<OFX>\n<A>\n</C>\n</OFX>\n");
    const ProgramResult quiet = RunIn(temp.Path(), {"-q", "a.ofx"});
    // The full report's lines, but for the progress lines and "No Parse Errors".
    const std::vector<std::string> full = Lines(RunIn(temp.Path(), {"a.ofx"}).output);
    const std::vector<std::string> kept = Lines(quiet.output);
    ASSERT_FALSE(kept.empty());
    std::size_t at = 0;
    for (const std::string& line : kept) {
        while (at < full.size() && full[at] != line) {
            ++at;
        }
        ASSERT_LT(at++, full.size()) << "not in the full report, in order: " << line;
    }
    for (const char* progress : {"Running Data Through Parser\r", "No Parse Errors\r", "Verifying Other\r",
                                 "Tokenizing Data\r", "Done Analyzing File\r"}) {
        EXPECT_EQ(std::count(kept.begin(), kept.end(), progress), 0) << progress;
    }
    EXPECT_NE(quiet.output.find("ERROR: Duplicate FITID in <"), std::string::npos) << quiet.output;
    EXPECT_EQ(quiet.messages, "");
    EXPECT_EQ(quiet.status, 1);
    const ProgramResult clean = RunIn(temp.Path(), {"--quiet", "clean.ofx"});
    EXPECT_EQ(clean.output, "");
    EXPECT_EQ(clean.status, 0);
    const ProgramResult bad = RunIn(temp.Path(), {"-q", "bad.ofx"});
    EXPECT_EQ(bad.output, ReadBytes(temp.Path() / "bad.TR1") + "");
    EXPECT_EQ(bad.messages, "ofx-analyzer: bad.ofx: File Failed Parse.\n");
    EXPECT_EQ(bad.status, 2);
}

// With --parser-output a read-only folder's statements are analysed, and
// their .OR1 and .TR1 go to the folder named.
TEST(Formats, ParserOutputGoesToItsFolderFromAReadOnlySource) {
    TempDir temp;
    const fs::path source = temp.Path() / "share";
    fs::create_directory(source);
    fs::copy_file(kChecks / "fitid_duplicates.ofx", source / "stmt.ofx");
    WriteBytes(source / "bad.ofx", "<OFX>\n<A>\n</C>\n</OFX>\n");
    fs::permissions(source, fs::perms::owner_read | fs::perms::owner_exec);
    const fs::path outputs = temp.Path() / "outputs";
    fs::create_directory(outputs);
    const ProgramResult run =
        RunIn(temp.Path(), {"--parser-output=" + outputs.string(), "share/stmt.ofx", "share/bad.ofx"});
    fs::permissions(source, fs::perms::owner_all);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(fs::exists(outputs / "stmt.OR1"));
    EXPECT_TRUE(fs::exists(outputs / "bad.TR1"));
    EXPECT_FALSE(fs::exists(source / "stmt.OR1"));
    EXPECT_NE(run.output.find("ERROR: Duplicate FITID"), std::string::npos);
}

TEST(Formats, FailedWritesOfStandardOutputAreFailures) {
    TempDir temp;
    fs::copy_file(kChecks / "fitid_duplicates.ofx", temp.Path() / "a.ofx");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"a.ofx"}, {"--dir", "."}, {"--help"}, {"--version"}, {"--format=json", "a.ofx"}}) {
        const ProgramResult run = RunIn(temp.Path(), arguments, ">/dev/full");
        EXPECT_EQ(run.status, 2) << arguments[0];
        EXPECT_NE(run.messages.find("ofx-analyzer: write error: No space left on device\n"), std::string::npos)
            << arguments[0] << ": " << run.messages;
    }
}

TEST(Formats, OptionsEndAtTheirMarkAndAnEmptyDirectoryIsNone) {
    TempDir temp;
    fs::copy_file(kTestDir / "analysis" / "fixtures" / "no_aggregates.ofx", temp.Path() / "-x.ofx");
    EXPECT_EQ(RunIn(temp.Path(), {"--", "-x.ofx"}).status, 0);
    EXPECT_EQ(RunIn(temp.Path(), {"-x.ofx"}).status, 64);
    const ProgramResult empty = RunIn(temp.Path(), {"--dir", ""});
    EXPECT_EQ(empty.status, 64);
    EXPECT_EQ(empty.messages.rfind("ofx-analyzer: --dir takes a directory name; an empty one names none\n", 0), 0u);
    EXPECT_EQ(RunIn(temp.Path(), {"-h"}).output, RunIn(temp.Path(), {"--help"}).output);
}

// In --dir, a file that cannot be read (here: an empty one, which even root
// cannot read a statement from) makes the status 2 and is named.
TEST(Formats, DirectoryNamesTheFilesItCouldNotRead) {
    TempDir temp;
    fs::copy_file(kChecks / "fitid_duplicates.ofx", temp.Path() / "a.ofx");
    WriteBytes(temp.Path() / "empty.ofx", "");
    const ProgramResult run = RunIn(temp.Path(), {"--dir", "."});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.messages.find("ofx-analyzer: ./empty.ofx: cannot read: empty file\n"), std::string::npos)
        << run.messages;
    EXPECT_EQ(run.messages.find("a.ofx"), std::string::npos) << run.messages;
}

// The one-machine half of spreading a tree over machines: find and xargs
// hand out the files in shares, and the joined JSON Lines name every file once.
TEST(Formats, SharesOfATreeJoinToEveryFileOnce) {
    TempDir temp;
    std::set<std::string> expected;
    for (int folder = 0; folder < 3; ++folder) {
        const fs::path sub = temp.Path() / "tree" / ("bank" + std::to_string(folder));
        fs::create_directories(sub);
        for (std::size_t index = 0; index < kFixtures.size(); ++index) {
            const fs::path file = sub / (std::to_string(index) + ".ofx");
            fs::copy_file(kFixtures[index], file);
            expected.insert("./" + fs::relative(file, temp.Path()).string());
        }
    }
    const fs::path outputs = temp.Path() / "or1";
    fs::create_directory(outputs);
    const std::string command = "cd '" + temp.Path().string() +
                                "' && find ./tree -name '*.ofx' -print0 | xargs -0 -n 5 '" OFX_ANALYZER_PROGRAM
                                "' --format=json -j 0 --parser-output=or1 > joined.jsonl 2>/dev/null";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 123);  // shares with findings
    std::multiset<std::string> seen;
    for (const std::string& line : Lines(ReadBytes(temp.Path() / "joined.jsonl"))) {
        seen.insert(nlohmann::json::parse(line)["file"].get<std::string>());
    }
    EXPECT_EQ(seen, std::multiset<std::string>(expected.begin(), expected.end()));
}

}  // namespace
