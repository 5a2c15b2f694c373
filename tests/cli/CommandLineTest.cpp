#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/Golden.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct ProgramResult {
    int status = -1;
    std::string output;
    std::string messages;
};

// Runs the program with the given arguments, each quoted for the shell.
ProgramResult RunProgram(const std::vector<std::string>& arguments) {
    TempDir temp;
    std::string command = "'" OFX_ANALYZER_PROGRAM "'";
    for (const std::string& argument : arguments) {
        command += " '" + argument + "'";
    }
    const fs::path output = temp.Path() / "out";
    const fs::path messages = temp.Path() / "err";
    command += " >'" + output.string() + "' 2>'" + messages.string() + "'";
    const int raw = std::system(command.c_str());
    ProgramResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.output = ReadBytes(output);
    result.messages = ReadBytes(messages);
    return result;
}

TEST(CommandLine, ExitStatusTellsTheOutcome) {
    TempDir temp;
    const fs::path clean = temp.Path() / "clean.ofx";
    fs::copy_file(kTestDir / "analysis" / "fixtures" / "no_aggregates.ofx", clean);
    const fs::path withFindings = temp.Path() / "findings";
    fs::create_directory(withFindings);
    fs::copy_file(kTestDir / "analysis" / "fixtures" / "directory" / "duplicate_fitid.ofx",
                  withFindings / "duplicate_fitid.ofx");
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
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
        {{clean.string(), clean.string()}, 64},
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
    EXPECT_EQ(result.messages, "Completed Analyzing File.\n");
}

TEST(CommandLine, VersionNamesTheProgram) {
    const ProgramResult result = RunProgram({"--version"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "Tallora OFX Data Analyzer 1.0.3.0\n");
}

}  // namespace
