/*
 * Runs the analyzer as a separate process and checks its exit status, its output and messages, and
 * the files it writes. Tests that analyze a statement copy it into a temporary folder first,
 * because reports are written beside the input. Results are compared with fixed values, golden
 * files or a second run, and the manual page's source is searched for what --help and --version
 * print.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/Golden.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Runs the program with the given arguments, each quoted for the shell.
ProgramResult RunProgram(const std::vector<std::string>& arguments) {
    return RunProgramIn(OFX_ANALYZER_PROGRAM, {}, arguments);
}

// Under a process limit that leaves the program no thread to start (ulimit
// -u, for a user it applies to), -j 8 runs with the threads it has: the same
// list, reports and status as without the limit, never an abort.
TEST(CommandLine, JobsUnderAProcessLimitRunWithTheThreadsThereAre) {
    // The limit on processes does not bind root, so the limited run has to change to another user,
    // and only root may do that.
    if (::geteuid() != 0 || std::system("command -v setpriv >/dev/null && command -v bash >/dev/null") != 0) {
        GTEST_SKIP() << "needs root and setpriv to run as a user the limit applies to";
    }
    const fs::path fixtures = kTestDir / "analysis" / "fixtures" / "directory";
    std::vector<std::string> outputs;
    std::vector<std::string> reports;
    std::vector<int> statuses;
    // The run without the limit comes first, so index 0 below is the reference and index 1 the
    // limited run.
    for (const bool limited : {false, true}) {
        TempDir temp;
        const fs::path folder = temp.Path() / "statements";
        fs::create_directory(folder);
        for (const char* name : {"broken.ofx", "clean_a.ofx", "clean_b.ofx", "duplicate_fitid.ofx"}) {
            fs::copy_file(fixtures / name, folder / name);
        }
        // The limited run's user does not own these folders, so they are opened to everyone for it
        // to enter them and write its reports there.
        fs::permissions(temp.Path(), fs::perms::all);
        fs::permissions(folder, fs::perms::all);
        // The folder is given relative to the working directory, so the listed names do not depend
        // on the temporary path and the two outputs can be compared as they are.
        const std::string run = std::string("'") + OFX_ANALYZER_PROGRAM + "' -j 8 --dir statements";
        // The limit is set after the change of user, in bash because a plain sh need not know
        // ulimit -u. With exec the program takes the shell's place, so the shell does not use up
        // one of the four processes.
        const ProgramResult result = limited ? RunProgramIn("setpriv", temp.Path(),
                                                            {"--reuid=65534", "--regid=65534", "--clear-groups", "bash",
                                                             "-c", "ulimit -u 4 && exec " + run})
                                             : RunProgramIn("sh", temp.Path(), {"-c", "exec " + run});
        statuses.push_back(result.status);
        outputs.push_back(result.output);
        reports.push_back(ReadBytes(folder / "duplicate_fitid.OUT") + ReadBytes(folder / "broken.OUT") +
                          ReadBytes(folder / "clean_a.OR1"));
    }
    EXPECT_EQ(statuses[0], 2);  // broken.ofx fails the parser stage
    EXPECT_EQ(statuses[1], statuses[0]);
    EXPECT_EQ(outputs[1], outputs[0]);
    // Without this, two runs that wrote nothing would compare as equal.
    EXPECT_FALSE(reports[0].empty());
    EXPECT_EQ(reports[1], reports[0]);
}

TEST(CommandLine, ExitStatusTellsTheOutcome) {
    TempDir temp;
    const fs::path clean = temp.Path() / "clean.ofx";
    fs::copy_file(kTestDir / "analysis" / "fixtures" / "no_aggregates.ofx", clean);
    // This folder lies inside the one that --dir is expected to pass with 0 below, so that row
    // also shows that subfolders are not searched.
    const fs::path withFindings = temp.Path() / "findings";
    fs::create_directory(withFindings);
    fs::copy_file(kTestDir / "analysis" / "fixtures" / "directory" / "duplicate_fitid.ofx",
                  withFindings / "duplicate_fitid.ofx");
    struct Case {
        std::vector<std::string> arguments;
        // 0 stands for no findings, 1 for findings, 2 for a file or folder that is missing, and 64
        // for a command line that is refused.
        int status;
    };
    // With several files the worst outcome decides: a clean file after one with findings still
    // gives 1, and a missing file after it gives 2.
    const std::vector<Case> cases = {
        {{clean.string()}, 0},
        {{(temp.Path() / "missing.ofx").string()}, 2},
        {{(withFindings / "duplicate_fitid.ofx").string()}, 1},
        {{"--dir", temp.Path().string()}, 0},
        {{"--dir", withFindings.string()}, 1},
        {{"--dir", (temp.Path() / "missing").string()}, 2},
        {{}, 64},
        {{"--dir"}, 64},
        {{"--frobnicate"}, 64},
        {{clean.string(), clean.string()}, 0},
        {{clean.string(), (withFindings / "duplicate_fitid.ofx").string(), clean.string()}, 1},
        {{(withFindings / "duplicate_fitid.ofx").string(), (temp.Path() / "missing.ofx").string()}, 2},
        {{"--dir", ""}, 64},
        {{"--dir", temp.Path().string(), clean.string()}, 64},
        {{"--format=xml", clean.string()}, 64},
        {{"-j", "x", clean.string()}, 64},
        {{"-h"}, 0},
        {{"--help"}, 0},
    };
    for (const Case& test : cases) {
        std::string shown;
        for (const std::string& argument : test.arguments) {
            shown += argument + " ";
        }
        EXPECT_EQ(RunProgram(test.arguments).status, test.status) << shown;
    }
}

TEST(CommandLine, ReportGoesToStandardOutputAsItsBytes) {
    TempDir temp;
    const fs::path clean = temp.Path() / "clean.ofx";
    fs::copy_file(kTestDir / "analysis" / "fixtures" / "no_aggregates.ofx", clean);
    const ProgramResult result = RunProgram({clean.string()});
    EXPECT_EQ(result.output, AnalyzeToReport(clean));
    EXPECT_EQ(result.messages,
              "ofx-analyzer: " + clean.string() + ": Completed Analyzing File.\n1 file, 0 with findings\n");
}

// The bundled sample's report; scripts/test-package.sh compares the installed
// program's report with the same file.
TEST(CommandLine, SampleReport) {
    TempDir temp;
    const fs::path sample = temp.Path() / "sample.ofx";
    // The run writes sample.OR1 beside its input, so the copy keeps the examples folder unchanged.
    fs::copy_file(fs::path(OFX_EXAMPLES_DIR) / "sample.ofx", sample);
    const ProgramResult result = RunProgram({sample.string()});
    EXPECT_EQ(result.status, 1);
    ExpectMatchesGolden(kTestDir / "cli" / "fixtures" / "sample.expected", result.output);
    EXPECT_TRUE(fs::exists(temp.Path() / "sample.OR1"));
}

TEST(CommandLine, HelpText) {
    const ProgramResult result = RunProgram({"--help"});
    EXPECT_EQ(result.status, 0);
    ExpectMatchesGolden(kTestDir / "cli" / "fixtures" / "help.expected", result.output);
    EXPECT_EQ(result.messages, "");
}

// Every option, exit status, written file and parser error code that --help
// lists, as the manual page's roff source spells it.
std::set<std::string> HelpEntriesInManualForm(const std::string& help) {
    struct Pattern {
        std::regex entry;
        std::string manualForm;
    };
    // The newline that ends a manual form makes the later search match to the end of the line, so
    // ".B 1" is not found in a longer entry. In the help text, a number counts only when it
    // follows a two-blank indent, and the digit counts keep exit statuses apart from error codes.
    const std::vector<Pattern> patterns = {
        {std::regex(R"(--([a-z]+(-[a-z]+)*))"), R"(\-\-$1)"},
        {std::regex(R"(\n  ([0-9]{1,2}) )"), ".B $1\n"},
        {std::regex(R"(NAME\.([A-Z0-9]{3}) )"), ".IB NAME .$1\n"},
        {std::regex(R"(\n  ([0-9]{3}) ([A-Z]) )"), ".B \"$1 $2\"\n"},
    };
    // A set, because help may name an option more than once and the caller compares the number of
    // distinct entries.
    std::set<std::string> entries;
    for (const Pattern& pattern : patterns) {
        for (auto match = std::sregex_iterator(help.begin(), help.end(), pattern.entry);
             match != std::sregex_iterator(); ++match) {
            // roff spells every hyphen of an option "\-".
            const std::string formed = match->format(pattern.manualForm);
            std::string entry;
            for (std::size_t at = 0; at < formed.size(); ++at) {
                // The pattern has already escaped the two leading hyphens, so only inner ones get
                // a backslash: "--a-b" is formed as "\-\-a-b" and stored as "\-\-a\-b". Entries
                // that are not options pass through unchanged.
                if (formed[at] == '-' && formed.starts_with("\\-") && at > 0 && formed[at - 1] != '\\') {
                    entry += '\\';
                }
                entry += formed[at];
            }
            entries.insert(entry);
        }
    }
    return entries;
}

TEST(CommandLine, ManualPageDescribesWhatHelpLists) {
    const std::set<std::string> entries = HelpEntriesInManualForm(RunProgram({"--help"}).output);
    // 18 options (--dir ... --version), 0 1 2 64,
    // .OR1 .TR1 .OUT, 20 error codes.
    EXPECT_EQ(entries.size(), 18u + 4u + 3u + 20u);
    const std::string manual = ReadBytes(fs::path(OFX_DOCS_DIR) / "ofx-analyzer.1");
    for (const std::string& entry : entries) {
        EXPECT_NE(manual.find(entry), std::string::npos) << "the manual page lacks " << entry;
    }
}

TEST(CommandLine, VersionNamesTheProgram) {
    const ProgramResult result = RunProgram({"--version"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "ofx-analyzer (Tallora OFX Data Analyzer) 1.0.3.0\n");
    const std::string manual = ReadBytes(fs::path(OFX_DOCS_DIR) / "ofx-analyzer.1");
    // The version stands in the program and in the manual page, so a new one has to be written in
    // both, and in this test.
    EXPECT_NE(manual.find("\"ofx-analyzer 1.0.3.0\""), std::string::npos) << "the manual page's version";
}

// A commented-out copy of a <BUYSTOCK> is skipped by the analysis as by the
// parser stage: the report and status are the statement's without it, with
// no "Duplicate FITID".
TEST(CommandLine, ACommentedOutAggregateIsNotAnalysed) {
    TempDir temp;
    const fs::path fixtures = kTestDir / "checks" / "fixtures";
    fs::copy_file(fixtures / "clean_statement.ofx", temp.Path() / "plain.ofx");
    fs::copy_file(fixtures / "commented_aggregate.ofx", temp.Path() / "commented.ofx");
    const ProgramResult plain = RunProgram({(temp.Path() / "plain.ofx").string()});
    const ProgramResult commented = RunProgram({(temp.Path() / "commented.ofx").string()});
    EXPECT_EQ(commented.status, plain.status);
    // The two inputs have different names, so equal output also means that the report does not
    // carry the file's name.
    EXPECT_EQ(commented.output, plain.output);
    // Equal reports could both contain the message; this rules that out.
    EXPECT_EQ(commented.output.find("Duplicate FITID"), std::string::npos);
}

}  // namespace
