// The README's recipes, taken from the README as it prints them and run
// against the built program: so that a recipe that stops holding fails here.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/Golden.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kChecks = kTestDir / "checks" / "fixtures";

std::string Readme() { return ReadBytes(fs::path(OFX_DOCS_DIR) / ".." / "README.md"); }

// The shell code block of the README that holds needle, lines joined as the
// shell reads them.
std::string BlockWith(const std::string& needle) {
    const std::string readme = Readme();
    const std::size_t at = readme.find(needle);
    if (at == std::string::npos) {
        ADD_FAILURE() << "the README no longer prints " << needle;
        return {};
    }
    const std::size_t begin = readme.rfind("```sh\n", at) + 6;
    std::string block = readme.substr(begin, readme.find("```", at) - begin);
    while (!block.empty() && block.back() == '\n') {
        block.pop_back();
    }
    return block;
}

// The one line of the README's code that holds needle.
std::string LineWith(const std::string& needle) {
    const std::string readme = Readme();
    const std::size_t at = readme.find(needle);
    if (at == std::string::npos) {
        ADD_FAILURE() << "the README no longer prints " << needle;
        return {};
    }
    const std::size_t begin = readme.rfind('\n', at) + 1;
    return readme.substr(begin, readme.find('\n', at) - begin);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Runs a recipe in folder with the built program for "ofx-analyzer"; its exit status.
int Shell(const fs::path& folder, const std::string& recipe) {
    const std::string program = "'" OFX_ANALYZER_PROGRAM "'";
    std::string command = "cd '" + folder.string() + "' && { ";
    command.append(Replaced(recipe, "ofx-analyzer ", program + " ")).append("\n}");
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A tree of statements: findings, a clean one, one that fails the parser.
void MakeTree(const fs::path& root, std::size_t& files, std::size_t& toLookAt) {
    files = 0;
    toLookAt = 0;
    for (int folder = 0; folder < 3; ++folder) {
        const fs::path sub = root / ("bank" + std::to_string(folder));
        fs::create_directories(sub);
        fs::copy_file(kChecks / "fitid_duplicates.ofx", sub / "a.ofx");
        fs::copy_file(kTestDir / "analysis" / "fixtures" / "no_aggregates.ofx", sub / "clean.ofx");
        WriteBytes(sub / "bad.ofx", "<OFX>\n<A>\n</C>\n</OFX>\n");
        files += 3;
        toLookAt += 2;
    }
}

TEST(ReadmeRecipes, StandardInputFromAPipeWritesNothing) {
    TempDir temp;
    fs::copy_file(kChecks / "fitid_duplicates.ofx", temp.Path() / "stmt.ofx");
    const std::string recipe = LineWith("cat stmt.ofx | ofx-analyzer --format=gnu -");
    EXPECT_EQ(Shell(temp.Path(), recipe + " > out.txt 2>/dev/null"), 1);
    const std::vector<std::string> lines = Lines(ReadBytes(temp.Path() / "out.txt"));
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        EXPECT_EQ(line.rfind("-:", 0), 0u) << line;
    }
    EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{"out.txt", "stmt.ofx"}));
}

TEST(ReadmeRecipes, CiRunOfATreeGivesOneSarifLogAndWritesNothing) {
    TempDir temp;
    std::size_t files = 0;
    std::size_t toLookAt = 0;
    MakeTree(temp.Path() / "statements", files, toLookAt);
    const std::string recipe = LineWith("--no-reports --format=sarif > ofx.sarif");
    // A failure of the parser is 2, as a CI step testing for 2 or more expects.
    EXPECT_EQ(Shell(temp.Path(), recipe + " 2>/dev/null"), 2);
    const nlohmann::json log = nlohmann::json::parse(ReadBytes(temp.Path() / "ofx.sarif"));
    EXPECT_EQ(log["version"], "2.1.0");
    std::set<std::string> failed;
    for (const nlohmann::json& result : log["runs"][0]["results"]) {
        if (result["ruleId"].get<std::string>().starts_with("parser")) {
            failed.insert(result["locations"][0]["physicalLocation"]["artifactLocation"]["uri"].get<std::string>());
        }
    }
    EXPECT_EQ(failed, (std::set<std::string>{"statements/bank0/bad.ofx", "statements/bank1/bad.ofx",
                                             "statements/bank2/bad.ofx"}));
    for (int folder = 0; folder < 3; ++folder) {
        EXPECT_EQ(FilesIn(temp.Path() / "statements" / ("bank" + std::to_string(folder))),
                  (std::vector<std::string>{"a.ofx", "bad.ofx", "clean.ofx"}));
    }
}

// What Vim's :make runs (standard error too) holds nothing but diagnostics.
TEST(ReadmeRecipes, EditorsSeeOnlyDiagnostics) {
    TempDir temp;
    fs::copy_file(kChecks / "fitid_duplicates.ofx", temp.Path() / "stmt.ofx");
    const std::string readme = Readme();
    const std::string marker = ":set makeprg=";
    const std::size_t at = readme.find(marker);
    ASSERT_NE(at, std::string::npos);
    std::string makeprg = readme.substr(at + marker.size(), readme.find('`', at) - at - marker.size());
    makeprg = Replaced(Replaced(makeprg, "\\ ", " "), "%", "stmt.ofx");
    EXPECT_EQ(Shell(temp.Path(), makeprg + " > out.txt 2>&1"), 1);
    const std::regex diagnostic(R"(^stmt\.ofx:[0-9]+:[0-9]+: (error|warning|note): .+)");
    const std::vector<std::string> lines = Lines(ReadBytes(temp.Path() / "out.txt"));
    ASSERT_EQ(lines.size(), 12u);  // 7 findings, 5 related places
    for (const std::string& line : lines) {
        EXPECT_TRUE(std::regex_match(line, diagnostic)) << line;
    }
}

// The one-machine form of the many-machines recipe, and the jq line that
// picks the files to look at: every file once, the failed ones among them.
TEST(ReadmeRecipes, SharesJoinToEveryFileOnceAndJqPicksFindingsAndFailures) {
    TempDir temp;
    std::size_t files = 0;
    std::size_t toLookAt = 0;
    MakeTree(temp.Path() / "srv" / "statements", files, toLookAt);
    const std::string shares = Replaced(BlockWith("xargs -0 -n 500"), "/srv/statements", "srv/statements");
    EXPECT_EQ(Shell(temp.Path(), Replaced(shares, "-n 500", "-n 2") + " 2>/dev/null"), 123);
    const std::vector<std::string> lines = Lines(ReadBytes(temp.Path() / "findings.jsonl"));
    EXPECT_EQ(lines.size(), files);
    const std::string pick = BlockWith("jq -c 'select(.status");
    ASSERT_EQ(Shell(temp.Path(), pick + " > picked.jsonl"), 0);
    std::size_t failed = 0;
    for (const std::string& line : Lines(ReadBytes(temp.Path() / "picked.jsonl"))) {
        failed += nlohmann::json::parse(line)["status"] != "completed" ? 1 : 0;
    }
    EXPECT_EQ(Lines(ReadBytes(temp.Path() / "picked.jsonl")).size(), toLookAt);
    EXPECT_EQ(failed, 3u);
    // Nothing was written into the tree.
    EXPECT_EQ(FilesIn(temp.Path() / "srv" / "statements" / "bank0"),
              (std::vector<std::string>{"a.ofx", "bad.ofx", "clean.ofx"}));
}

}  // namespace
