// Whatever the bytes or the file's name, the command line ends with a report
// and the exit status that says how the run went. Large inputs are made in a
// temporary folder at test time.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/Golden.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kExpected = kTestDir / "cli" / "hostile";
const fs::path kDuplicateFitid = kTestDir / "analysis" / "fixtures" / "directory" / "duplicate_fitid.ofx";

struct ProgramResult {
    int status = -1;
    std::string output;
    std::string messages;
};

// Runs the program (behind the given command words, when there are any) with
// its arguments passed as they are, no shell between.
ProgramResult RunProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& before = {}) {
    TempDir temp;
    const fs::path output = temp.Path() / "out";
    const fs::path messages = temp.Path() / "err";
    std::vector<std::string> words = before;
    words.push_back(OFX_ANALYZER_PROGRAM);
    words.insert(words.end(), arguments.begin(), arguments.end());
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        if (freopen(output.c_str(), "wb", stdout) == nullptr || freopen(messages.c_str(), "wb", stderr) == nullptr) {
            _exit(126);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int raw = 0;
    waitpid(child, &raw, 0);
    ProgramResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.output = ReadBytes(output);
    result.messages = ReadBytes(messages);
    return result;
}

// Random bytes, each NUL made a "<" so that the whole of them reaches the
// parser and the analysis instead of ending the text early.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
        if (byte == '\0') {
            byte = '<';
        }
    }
    return bytes;
}

std::string Repeated(std::string_view piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text.append(piece);
    }
    return text;
}

// The sample statement with each line end a lone carriage return.
std::string CarriageReturnsOnly() {
    std::string text;
    for (const char c : ReadBytes(kTestDir / ".." / "examples" / "sample.ofx")) {
        if (c != '\n') {
            text.push_back(c);
        }
    }
    return text;
}

// Two trades sharing a FITID that holds UTF-8 and Latin-1 bytes: the report
// repeats the value byte for byte.
std::string EightBitValues() {
    std::string text = ReadBytes(kDuplicateFitid);
    const std::string value = "<FITID>\xc3\x9c\xe2\x82\xac-Soci\xe9t\xe9";
    for (const char* fitid : {"<FITID>D1", "<FITID>D2"}) {
        text.replace(text.find(fitid), std::string_view(fitid).size(), value);
    }
    return text;
}

struct HostileCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    int status;
};

const std::vector<HostileCase>& HostileCases() {
    static const std::vector<HostileCase> cases = {
        {"empty", [](const fs::path& f) { WriteBytes(f, ""); }, 2},
        {"only_nuls", [](const fs::path& f) { WriteBytes(f, std::string(65536, '\0')); }, 2},
        {"random_binary", [](const fs::path& f) { WriteBytes(f, RandomBytes(1 << 16, 20261231)); }, 2},
        {"carriage_returns_only", [](const fs::path& f) { WriteBytes(f, std::string(4096, '\r')); }, 2},
        {"carriage_return_line_ends", [](const fs::path& f) { WriteBytes(f, CarriageReturnsOnly()); }, 1},
        {"utf8_and_latin1_values", [](const fs::path& f) { WriteBytes(f, EightBitValues()); }, 1},
        {"tag_10_mb_long",
         [](const fs::path& f) { WriteBytes(f, std::string("<OFX><").append(10 << 20, 'T').append(">1</OFX>")); }, 2},
        {"million_nested_start_tags", [](const fs::path& f) { WriteBytes(f, "<OFX>" + Repeated("<A>", 1000000)); }, 2},
        {"sparse_3_gb",
         [](const fs::path& f) {
             WriteBytes(f, "<OFX><STMTTRN><TRNAMT>1</STMTTRN></OFX>");
             fs::resize_file(f, 3ull << 30);
         },
         2},
    };
    return cases;
}

void PrintTo(const HostileCase& row, std::ostream* out) { *out << row.name; }

class HostileInput : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, EndsWithAReportAndItsStatus) {
    TempDir temp;
    const fs::path file = temp.Path() / "input.ofx";
    GetParam().make(file);
    const ProgramResult result = RunProgram({file.string()});
    EXPECT_EQ(result.status, GetParam().status);
    ExpectMatchesGolden(kExpected / (std::string(GetParam().name) + ".expected"), result.output);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileInput, testing::ValuesIn(HostileCases()),
                         [](const testing::TestParamInfo<HostileCase>& row) { return std::string(row.param.name); });

// Names the shell would split, quote or take for an option are names like
// any other: the report is that of the same file under a plain name, and the
// directory run writes each report beside its file.
TEST(HostileNames, AreTakenAsTheyAre) {
    TempDir temp;
    const fs::path plain = temp.Path() / "plain.ofx";
    fs::copy_file(kDuplicateFitid, plain);
    const ProgramResult expected = RunProgram({plain.string()});
    ASSERT_EQ(expected.status, 1);
    const fs::path folder = temp.Path() / "folder with 'quotes' \"both\"\nand a line";
    fs::create_directory(folder);
    const std::vector<std::string> names = {"with space.ofx", "it's \"quoted\".ofx", "new\nline.ofx",
                                            "-leading-dash.ofx"};
    for (const std::string& name : names) {
        fs::copy_file(kDuplicateFitid, folder / name);
        const ProgramResult result = RunProgram({(folder / name).string()});
        EXPECT_EQ(result.status, 1) << name;
        EXPECT_EQ(result.output, expected.output) << name;
    }
    const ProgramResult directory = RunProgram({"--dir", folder.string()});
    EXPECT_EQ(directory.status, 1);
    const std::string report =
        ReadBytes(kTestDir / "analysis" / "fixtures" / "directory" / "duplicate_fitid.OUT.expected");
    for (const std::string& name : names) {
        const fs::path source = folder / name;
        EXPECT_EQ(ReadBytes(fs::path(source).replace_extension(".OUT")), report) << name;
        const std::string listed = std::string("\t").append(source.string()).append("\r\n");
        EXPECT_NE(directory.output.find(listed), std::string::npos) << name;
    }
}

// Permission bits do not bind root, who may write anywhere: as root the
// program runs without the capabilities that override them, so the folder
// really is read-only to it.
std::vector<std::string> AsOrdinaryWriter() {
    if (geteuid() != 0) {
        return {};
    }
    return {"setpriv", "--bounding-set=-dac_override,-dac_read_search", "--"};
}

// A folder the program cannot write: neither the parser stage's files nor the
// report can be created there, and the run says so instead of staying silent.
// The parse itself runs, and a file that passes goes on to the analysis.
TEST(ReadOnlyFolder, RunsSayWhatCouldNotBeWritten) {
    TempDir temp;
    const fs::path folder = temp.Path() / "read-only";
    fs::create_directory(folder);
    fs::copy_file(kDuplicateFitid, folder / "statement.ofx");
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const ProgramResult single = RunProgram({(folder / "statement.ofx").string()}, AsOrdinaryWriter());
    const ProgramResult directory = RunProgram({"--dir", folder.string()}, AsOrdinaryWriter());
    fs::permissions(folder, fs::perms::owner_all);
    // An output not written fails the run, as a .OUT not written does.
    EXPECT_EQ(single.status, 2);
    EXPECT_EQ(single.messages, "ofx-analyzer: " + (folder / "statement.ofx").string() +
                                   ": Completed Analyzing File.\n"
                                   "ofx-analyzer: " +
                                   (folder / "statement.ofx").string() +
                                   ": statement.OR1 was not written: Permission denied\n"
                                   "1 file, 1 with findings (1 error)\n");
    // The report names the .OR1 file; its temporary folder is written FOLDER.
    std::string singleOutput = single.output;
    for (std::size_t at = singleOutput.find(folder.string()); at != std::string::npos;
         at = singleOutput.find(folder.string(), at)) {
        singleOutput.replace(at, folder.string().size(), "FOLDER");
    }
    ExpectMatchesGolden(kExpected / "read_only_folder.expected", singleOutput);
    EXPECT_EQ(directory.status, 2);
    const std::string report = folder.string() + "/statement.OUT";
    EXPECT_EQ(directory.output,
              "Analyze Dir only analyzes OFX files.\r\nOutput for each file is in .OUT file.\r\n\r\n"
              "Files being processed:\r\n\t" +
                  folder.string() +
                  "/statement.ofx\r\n"
                  "\tERROR -- Unable To Write Report File " +
                  report + "\r\n");
    EXPECT_EQ(directory.messages, "ofx-analyzer: " + folder.string() +
                                      "/statement.ofx: statement.OR1 was not written: Permission denied\n"
                                      "ofx-analyzer: " +
                                      folder.string() +
                                      ": Completed Analyzing Directory.\n"
                                      "ofx-analyzer: " +
                                      report +
                                      ": could not be written\n"
                                      "1 file, 1 with findings (1 error)\n");
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"statement.ofx"}));
}

}  // namespace
