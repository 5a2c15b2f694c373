// Hostile inputs end in an error or a report line of their own, never in a
// crash, a stack overflow or a run that does not end.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "ChildStage.h"
#include "ParsedText.h"
#include "StageRun.h"
#include "support/Golden.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kNameLimit = 1024;
constexpr std::size_t kValueLimit = 1024 * 1024;

std::string Repeat(std::string_view piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

struct Limit {
    const char* name;
    std::string input;
    int code;  // of the only error; 0 for a clean text
    char severity;
    const char* location;
};

void PrintTo(const Limit& row, std::ostream* out) { *out << row.name; }

class ParserLimits : public testing::TestWithParam<Limit> {};

// Each limit stops the parse with one error of severity F; a text just
// within it is clean.
TEST_P(ParserLimits, EndInOneErrorOrNone) {
    const Limit& row = GetParam();
    const ParsedText parsed = Parse(row.input);
    if (row.code == 0) {
        EXPECT_EQ(parsed.parseResult, S_OK);
        EXPECT_TRUE(parsed.errors.empty()) << parsed.errors.front().message;
        return;
    }
    EXPECT_EQ(parsed.parseResult, E_FAIL);
    ASSERT_EQ(parsed.errors.size(), 1u);
    EXPECT_EQ(parsed.errors[0].code, row.code) << parsed.errors[0].message;
    EXPECT_EQ(parsed.errors[0].severity, row.severity);
    EXPECT_EQ(parsed.errors[0].location, row.location);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParserLimits,
    testing::Values(Limit{"NameAtTheLimit", "<OFX><" + std::string(kNameLimit, 'A') + ">1</OFX>", 0, 0, ""},
                    Limit{"NameOneByteOver", "<OFX><" + std::string(kNameLimit + 1, 'A') + ">1</OFX>", 115, 'F',
                          "line 1, column 7"},
                    Limit{"TagOfTenMegabytes", "<OFX>\n</" + std::string(10'000'000, 'A') + ">", 115, 'F',
                          "line 2, column 3"},
                    Limit{"ValueAtTheLimit", "<OFX><MEMO>" + std::string(kValueLimit, 'x') + "</OFX>", 0, 0, ""},
                    Limit{"ValueOneByteOver", "<OFX><MEMO>" + std::string(kValueLimit + 1, 'x') + "</OFX>", 116, 'F',
                          "line 1, column 12"},
                    // Nesting is followed without recursion, and stops at 128.
                    Limit{"MillionNestedStartTags", Repeat("<A>", 1'000'000), 114, 'F', "line 1, column 385"},
                    Limit{"CarriageReturnsOnly", std::string(1000, '\r'), 107, 'E', "line 1001, column 1"}),
    [](const testing::TestParamInfo<Limit>& row) { return std::string(row.param.name); });

// A value of many "&" in XML: entities all accepted, or bare ones reported up
// to the error limit.
TEST(ParserLimitsXml, ValuesOfManyAmpersands) {
    const std::string prolog = "<?xml version=\"1.0\"?><?OFX V=\"200\"?><OFX><MEMO>";
    EXPECT_EQ(Parse(prolog + Repeat("&amp; ", 150'000) + "</MEMO></OFX>").parseResult, S_OK);
    const ParsedText bare = Parse(prolog + Repeat("& ", 400'000) + "</MEMO></OFX>");
    ASSERT_EQ(bare.errors.size(), 100u);
    EXPECT_EQ(bare.errors[0].code, 110);
    EXPECT_EQ(bare.errors[99].location, "line 1, column 246");
}

// Errors far apart, each naming an aggregate opened 100 KB before it, are
// placed right (the locator goes back to a checkpoint, not to the start).
TEST(ParserLimitsPlaces, CrossedEndTagsFarFromTheirAggregates) {
    std::string text = "<OFX>\n<A>\n<B><C>1\n";
    for (int i = 0; i < 100; ++i) {
        text += std::string(100'000, ' ') + "\n</A><A><B><C>1";
    }
    const ParsedText parsed = Parse(text);
    ASSERT_EQ(parsed.errors.size(), 100u);
    EXPECT_EQ(parsed.errors[0].code, 103);
    EXPECT_EQ(parsed.errors[0].location, "line 5, column 1");
    EXPECT_EQ(parsed.errors[99].location, "line 104, column 1");
    EXPECT_EQ(parsed.errors[99].otherInfo,
              "</A> comes while <B> of line 103, column 8 is still open; open: OFX > A > B");
}

void MakeSparseFile(const fs::path& path, std::uintmax_t size) {
    { std::ofstream create(path, std::ios::binary); }
    fs::resize_file(path, size);
}

std::size_t Count(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        ++count;
    }
    return count;
}

constexpr const char* kTooLarge = "ERROR -- File Too Large For The Parser (2 GiB Or More)\r\n\r\n";

TEST(ParserStageLimits, FilesOf2GiBAndMoreAreTooLarge) {
    TempDir temp;
    for (const std::uintmax_t size : {std::uintmax_t{1} << 31, std::uintmax_t{3} << 30}) {
        const fs::path file = temp.Path() / "big.ofx";
        MakeSparseFile(file, size);
        const StageResult result = RunStage(file);
        EXPECT_FALSE(result.passed) << size;
        EXPECT_EQ(result.report, kTooLarge) << size;
        EXPECT_FALSE(fs::exists(temp.Path() / "big.OR1"));
        EXPECT_FALSE(fs::exists(temp.Path() / "big.TR1"));
    }
}

// The single-file run goes on to its end after the parser stage's line.
TEST(ParserStageLimits, ProgramEndsAFileTooLargeAsAFailedParse) {
    TempDir temp;
    const fs::path file = temp.Path() / "big.ofx";
    MakeSparseFile(file, std::uintmax_t{3} << 30);
    const std::string command = std::string(OFX_ANALYZER_PROGRAM) + " " + file.string() + " >" +
                                (temp.Path() / "out").string() + " 2>" + (temp.Path() / "err").string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(ReadBytes(temp.Path() / "out"), std::string("Running Data Through Parser\r\n") + kTooLarge);
    EXPECT_EQ(ReadBytes(temp.Path() / "err"),
              "ofx-analyzer: " + file.string() + ": File Failed Parse.\n1 file, 0 with findings, 1 failed\n");
}

// The text ends at the first zero byte, so a file of zero bytes holds no
// root aggregate.
TEST(ParserStageLimits, OnlyZeroBytesHaveNoRoot) {
    TempDir temp;
    const fs::path file = temp.Path() / "zeros.ofx";
    WriteBytes(file, std::string(4096, '\0'));
    const StageResult result = RunStage(file);
    EXPECT_FALSE(result.passed);
    const std::string trace =
        "HRESULT       = -2147467259\r\n"
        "Error Code    = 107\r\n"
        "Severity      = E\r\n"
        "Type          = D\r\n"
        "Error Message = No root aggregate\r\n"
        "Other Info    = the text holds no start tag\r\n"
        "Error Location = line 1, column 1\r\n"
        "\r\n";
    EXPECT_EQ(result.report, trace);
    EXPECT_EQ(ReadBytes(temp.Path() / "zeros.TR1"), trace);
}

// Random bytes give the most errors there are, and the report says that the
// parser stopped there; the trace holds the entries only.
TEST(ParserStageLimits, RandomBytesStopAtTheErrorLimit) {
    TempDir temp;
    const fs::path file = temp.Path() / "random.ofx";
    std::mt19937 random(20240105);
    std::string bytes(1 << 20, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() % 255 + 1);  // no zero byte, which would end the text
    }
    WriteBytes(file, bytes);
    const StageResult result = RunStage(file);
    EXPECT_FALSE(result.passed);
    const std::string limitLine =
        "ERROR -- Parser Stopped At Its Limit Of 100 Errors, The Rest Of The File Not Checked\r\n\r\n";
    EXPECT_EQ(Count(result.report, "HRESULT       = "), 100u);
    ASSERT_GE(result.report.size(), limitLine.size());
    EXPECT_EQ(result.report.substr(result.report.size() - limitLine.size()), limitLine);
    EXPECT_EQ(ReadBytes(temp.Path() / "random.TR1") + limitLine, result.report);
    EXPECT_FALSE(fs::exists(temp.Path() / "random.OR1"));
}

// Memory for the text cannot be had in a child whose address space is
// limited to a little more than it uses. (A text, not a sparse file of
// zeros: the text of that ends at its first byte and takes no memory.)
TEST(ParserStageLimits, MemoryExhaustionIsReported) {
    TempDir temp;
    const fs::path file = temp.Path() / "stmt.ofx";
    WriteBytes(file, "<OFX>" + std::string(std::size_t{96} << 20, ' '));
    const ChildStageResult result = RunStageInChild(file, [] {
        long pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1) {
                pages = 0;
            }
            std::fclose(statm);
        }
        const auto used = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
        const struct rlimit limit = {used + (rlim_t{64} << 20), used + (rlim_t{64} << 20)};
        return pages > 0 && ::setrlimit(RLIMIT_AS, &limit) == 0;
    });
    ASSERT_TRUE(result.completed);
    EXPECT_FALSE(result.passed);
    EXPECT_EQ(result.report, "ERROR -- Out Of Memory In The Parser\r\n\r\n");
    EXPECT_FALSE(fs::exists(temp.Path() / "stmt.OR1"));
}

}  // namespace
