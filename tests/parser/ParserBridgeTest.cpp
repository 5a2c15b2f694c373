/*
 * Tests the parser stage from the outside: the report it returns, the .OR1 or .TR1 file it leaves
 * beside the source, and the inputs it refuses before parsing. Further tests go one level down, to
 * the naming of the output files, the list of errors of a run, the writing of the trace and the
 * reading of the source text. One test starts a copy of the whole program, and a last group
 * compares reports with golden files. Files that a test writes or parses lie in temporary folders,
 * because the outputs land next to their source; the golden group leaves that to its helper.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "StageRun.h"
#include "parser/ErrorTrace.h"
#include "parser/FileText.h"
#include "parser/ParseAndReport.h"
#include "parser/ParserOutputNames.h"
#include "parser/ParserSession.h"
#include "parser/RunParser.h"
#include "support/Golden.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Two tests below also use two_faults.ofx from here by name, and one spells out its whole trace,
// so a change to that fixture's lines changes those expectations too.
const fs::path kFixtures = kTestDir / "parser" / "fixtures";
// The one line that stands for several causes: the tests below expect it for an empty file, a
// missing one, a folder and a named pipe.
constexpr const char* kUnknownFailure =
    "ERROR -- File not found, File empty, Out of Memory, or Unknown Parse Failure\r\n\r\n";

struct BaseCase {
    const char* path;
    const char* base;
};

// GoogleTest finds this by argument lookup and prints the path in a failure instead of the raw
// bytes of the row.
void PrintTo(const BaseCase& row, std::ostream* out) { *out << '"' << row.path << '"'; }

class OutputBase : public testing::TestWithParam<BaseCase> {};

// Only dots of the last path component count, so "/srv/bank.exports/stmt.ofx" keeps its folder
// whole, and "stmt.2024.ofx" is cut to "stmt". A dot that starts the name does not cut:
// "/data/.hidden.ofx" gives "/data/.hidden". A path without a file name, empty or ending in a
// slash, gives an empty base.
TEST_P(OutputBase, CutsTheFileNameAtItsFirstDot) {
    EXPECT_EQ(ParserOutputBase(GetParam().path), GetParam().base) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Table, OutputBase,
                         testing::Values(BaseCase{"/data/stmt.ofx", "/data/stmt"},
                                         BaseCase{"/srv/bank.exports/stmt.ofx", "/srv/bank.exports/stmt"},
                                         BaseCase{"stmt.2024.ofx", "stmt"},
                                         BaseCase{"../data/stmt.ofx", "../data/stmt"}, BaseCase{"stmt", "stmt"},
                                         BaseCase{"", ""}, BaseCase{"/data.d/stmt", "/data.d/stmt"},
                                         BaseCase{"/data/.hidden.ofx", "/data/.hidden"}, BaseCase{".ofx", ".ofx"},
                                         BaseCase{"/data.d/", ""}));

TEST(ParseAndReport, CleanFileWritesItsRegeneratedTextWithCrLf) {
    TempDir temp;
    const fs::path file = temp.Path() / "stmt.ofx";
    WriteBytes(file,
               "OFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n<OFX>\r\n<STMTTRN><TRNAMT>-1.5</TRNAMT></STMTTRN>\r\n</OFX>");
    // A clean run writes no trace, and it does not remove one that is already there either; the
    // last check holds it to that.
    WriteBytes(temp.Path() / "stmt.TR1", "trace of an earlier run");
    const StageResult result = RunStage(file);
    EXPECT_TRUE(result.passed);
    EXPECT_EQ(result.report, "No Parse Errors\r\n\r\n");
    // The regenerated text leaves out the header and the end tag of the TRNAMT element, and
    // indents each level by two spaces.
    EXPECT_EQ(ReadBytes(temp.Path() / "stmt.OR1"),
              "<OFX>\r\n  <STMTTRN>\r\n    <TRNAMT>-1.5\r\n  </STMTTRN>\r\n</OFX>\r\n");
    EXPECT_EQ(ReadBytes(temp.Path() / "stmt.TR1"), "trace of an earlier run");
}

// Without an output base the stage writes nothing, and says exactly what it
// says when it writes: a clean file and one with faults, whose trace stays
// in the report and the errors.
TEST(ParseAndReport, WithoutAnOutputBaseWritesNothing) {
    TempDir written;
    TempDir kept;
    // The originals lie in a third folder, so that the other two hold nothing but the copy and
    // what the stage writes.
    TempDir source;
    fs::copy_file(kFixtures / "two_faults.ofx", source.Path() / "two_faults.ofx");
    WriteBytes(source.Path() / "clean.ofx", "<OFX>\r\n<STMTTRN><TRNAMT>-1.5</TRNAMT></STMTTRN>\r\n</OFX>");
    for (const char* name : {"two_faults.ofx", "clean.ofx"}) {
        fs::copy_file(source.Path() / name, written.Path() / name);
        fs::copy_file(source.Path() / name, kept.Path() / name);
        std::string writtenReport;
        std::string keptReport;
        ParserErrors writtenErrors;
        ParserErrors keptErrors;
        // This call writes beside its source; the next one gets an empty output base as its second
        // argument and must agree with it in verdict, report and number of errors.
        const bool passed = ParseAndReportInto((written.Path() / name).string(), writtenReport, {}, {}, &writtenErrors);
        EXPECT_EQ(ParseAndReportAs((kept.Path() / name).string(), {}, keptReport, {}, &keptErrors), passed) << name;
        EXPECT_EQ(keptReport, writtenReport) << name;
        EXPECT_EQ(keptErrors.size(), writtenErrors.size()) << name;
        EXPECT_EQ(FilesIn(kept.Path()).size(), 1u) << name;
        // Removed so that the next round again expects exactly one file in the folder.
        fs::remove(kept.Path() / name);
    }
    // The faulty file leaves only a trace and the clean one only its regenerated text.
    EXPECT_EQ(FilesIn(written.Path()),
              (std::vector<std::string>{"clean.OR1", "clean.ofx", "two_faults.TR1", "two_faults.ofx"}));
}

TEST(ParseAndReport, TextEndsAtANulByte) {
    TempDir temp;
    const fs::path file = temp.Path() / "nul.ofx";
    // The length is given because a string built from the literal alone would end at the NUL: 15
    // bytes of markup, the NUL and 11 bytes after it make 27. Those last bytes would be a fault if
    // they were parsed.
    WriteBytes(file, std::string("<OFX><A>1</OFX>\0< not a tag", 27));
    const StageResult result = RunStage(file);
    EXPECT_TRUE(result.passed);
    EXPECT_EQ(ReadBytes(temp.Path() / "nul.OR1"), "<OFX>\r\n  <A>1\r\n</OFX>\r\n");
}

TEST(ParseAndReport, TwoFaultsGiveATwoEntryTraceAndExactlyThatReport) {
    TempDir temp;
    const fs::path file = temp.Path() / "two_faults.ofx";
    fs::copy_file(kFixtures / "two_faults.ofx", file);
    const StageResult result = RunStage(file);
    EXPECT_FALSE(result.passed);
    // The result is E_FAIL printed as a signed decimal. Both faults are listed, so the parser goes
    // on after the first one, and an empty line closes each entry.
    const std::string trace =
        "HRESULT       = -2147467259\r\n"
        "Error Code    = 102\r\n"
        "Severity      = E\r\n"
        "Type          = M\r\n"
        "Error Message = Tag name is not an OFX name\r\n"
        "Other Info    = \"code\": names are upper-case letters, digits, \".\" and \"_\"\r\n"
        "Current Buffer = <code>0\r\n"
        "Error Location = line 4, column 2\r\n"
        "\r\n"
        "HRESULT       = -2147467259\r\n"
        "Error Code    = 104\r\n"
        "Severity      = E\r\n"
        "Type          = S\r\n"
        "Error Message = End tag closes no open aggregate\r\n"
        "Other Info    = </SIGNON> closes nothing; open: OFX > SIGNONMSGSRSV1\r\n"
        "Current Buffer = </SIGNON>\r\n"
        "Error Location = line 6, column 1\r\n"
        "\r\n";
    EXPECT_EQ(result.report, trace);
    EXPECT_EQ(ReadBytes(temp.Path() / "two_faults.TR1"), trace);
    // A faulty file gets no regenerated text, not even for the part before its first fault.
    EXPECT_FALSE(fs::exists(temp.Path() / "two_faults.OR1"));
}

TEST(ParseAndReport, FailuresBeforeParsingGiveTheirLine) {
    TempDir temp;
    WriteBytes(temp.Path() / "empty.ofx", "");
    fs::create_directory(temp.Path() / "folder.ofx");
    // These two are sources that bear an output name; their content is read again at the end to
    // show that the refusal came before any write.
    WriteBytes(temp.Path() / "stmt.OR1", "<OFX>");
    WriteBytes(temp.Path() / "stmt.TR1", "<OFX>");
    const struct {
        fs::path file;
        std::string report;
    } cases[] = {
        {temp.Path() / "empty.ofx", kUnknownFailure},
        {temp.Path() / "missing.ofx", kUnknownFailure},
        {temp.Path() / "folder.ofx", kUnknownFailure},
        {temp.Path() / "no_extension", kUnknownFailure},
        {temp.Path() / ".hidden", kUnknownFailure},
        {"", "Filename Invalid In Parse Routine\r\n\r\n"},
        {temp.Path() / "stmt.OR1",
         "ERROR -- Parser Output Would Overwrite The Source File (a .OR1 or .TR1 file cannot be parsed)\r\n\r\n"},
        {temp.Path() / "stmt.TR1",
         "ERROR -- Parser Output Would Overwrite The Source File (a .OR1 or .TR1 file cannot be parsed)\r\n\r\n"},
    };
    // The refusals differ in their line: an empty path has its own, a source named like an output
    // has another, and the rest share kUnknownFailure.
    for (const auto& row : cases) {
        const StageResult result = RunStage(row.file);
        EXPECT_FALSE(result.passed) << row.file;
        EXPECT_EQ(result.report, row.report) << row.file;
    }
    EXPECT_EQ(ReadBytes(temp.Path() / "stmt.OR1"), "<OFX>");
    EXPECT_EQ(ReadBytes(temp.Path() / "stmt.TR1"), "<OFX>");
    // A source that cannot be parsed leaves no empty output files behind.
    EXPECT_FALSE(fs::exists(temp.Path() / "empty.OR1"));
    EXPECT_FALSE(fs::exists(temp.Path() / "empty.TR1"));
}

// An output name that is the source under another name, a hard link or a
// symbolic link to it, .OR1 or .TR1, is refused as the source's own name is,
// and the source stays as it was.
TEST(ParseAndReport, OutputThatIsTheSourceUnderAnotherNameIsRefused) {
    TempDir temp;
    const std::string kept = "<OFX><SIGNONMSGSRSV1></SIGNONMSGSRSV1></OFX>";
    const struct {
        const char* source;
        const char* output;
        bool hard;
    } cases[] = {{"hard.ofx", "hard.OR1", true},
                 {"soft.ofx", "soft.OR1", false},
                 {"trace.ofx", "trace.TR1", true},
                 {"linked.ofx", "linked.TR1", false}};
    for (const auto& row : cases) {
        const fs::path source = temp.Path() / row.source;
        WriteBytes(source, kept);
        if (row.hard) {
            // Both names now stand for one file, so opening the output for writing would empty the
            // source. Comparing names would not show it, since "hard.OR1" differs from "hard.ofx".
            fs::create_hard_link(source, temp.Path() / row.output);
        } else {
            fs::create_symlink(source, temp.Path() / row.output);
        }
        const StageResult result = RunStage(source);
        EXPECT_FALSE(result.passed) << row.output;
        EXPECT_EQ(
            result.report,
            "ERROR -- Parser Output Would Overwrite The Source File (a .OR1 or .TR1 file cannot be parsed)\r\n\r\n")
            << row.output;
        // Read through the source's own name, which would show a write made through either kind of
        // link.
        EXPECT_EQ(ReadBytes(source), kept) << row.output;
    }
}

// A named pipe is no file to read: the stage refuses it at once rather than
// waiting for a writer.
TEST(ParseAndReport, NamedPipeIsRefusedWithoutWaiting) {
    TempDir temp;
    const fs::path pipe = temp.Path() / "pipe.ofx";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Run on another thread so that a stage that blocks on the pipe makes the test fail after ten
    // seconds instead of hanging it.
    auto stage = std::async(std::launch::async, [&pipe] { return RunStage(pipe); });
    if (stage.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Opening a pipe to read waits until someone opens it to write. Without this the stage
        // would stay blocked, and so would the wait below and the destructor of the future.
        const int writer = ::open(pipe.c_str(), O_WRONLY);  // lets the stage go on
        stage.wait();
        ::close(writer);
        FAIL() << "the stage waited for a writer of the pipe";
    }
    const StageResult result = stage.get();
    EXPECT_FALSE(result.passed);
    EXPECT_EQ(result.report, kUnknownFailure);
}

TEST(ParseAndReport, RelativePathWithDotsWritesBesideTheFile) {
    TempDir temp;
    fs::create_directories(temp.Path() / "work.d");
    fs::create_directories(temp.Path() / "data");
    WriteBytes(temp.Path() / "data" / "stmt.ofx", "<OFX><A>1</OFX>");
    // The working directory belongs to the whole process, so it is put back right after the stage
    // and before any check.
    const fs::path before = fs::current_path();
    fs::current_path(temp.Path() / "work.d");
    // Neither the dots of ".." nor the one in "work.d" may be taken for the start of the
    // extension; the base is "../data/stmt".
    const StageResult result = RunStage("../data/stmt.ofx");
    fs::current_path(before);
    EXPECT_TRUE(result.passed);
    EXPECT_TRUE(fs::exists(temp.Path() / "data" / "stmt.OR1"));
}

// The run lists the errors of its trace as values, each placed in the
// file's own lines and byte columns.
TEST(RunParser, ListsEachErrorWithItsLineAndColumn) {
    TempDir temp;
    const fs::path file = temp.Path() / "stmt.ofx";
    WriteBytes(file,
               "OFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n<OFX>\r\n<STMTTRN>\r\n<NAME>\r\n</STMTTRN>\r\n"
               "  <code>1</OFX>\r\n");
    // RunParser is called directly here, so the test loads the parser itself and names both output
    // files.
    ASSERT_EQ(CreateParser(), S_OK);
    const ParserRun run =
        RunParser(file.string(), (temp.Path() / "stmt.OR1").string(), (temp.Path() / "stmt.TR1").string());
    ReleaseParser();
    // These two stop the test on failure, because the checks below index the list.
    ASSERT_EQ(run.outcome.status, Ending::ParserFaulty);
    ASSERT_EQ(run.errors.size(), 2u);
    EXPECT_EQ(run.errors[0].code, 117);
    EXPECT_EQ(run.errors[0].severity, 'E');
    EXPECT_EQ(run.errors[0].type, 'S');
    EXPECT_EQ(run.errors[0].message, "Element <NAME> has no value");
    EXPECT_EQ(run.errors[0].otherInfo,
              "an OFX 1.x element needs a value; </STMTTRN> of line 7 ended <NAME> before it had one");
    EXPECT_EQ(std::make_pair(run.errors[0].line, run.errors[0].column), std::make_pair(std::size_t{6}, std::size_t{1}));
    EXPECT_EQ(run.errors[1].code, 102);
    // Column 4 is the name itself: two spaces, then "<" in column 3, then "code".
    EXPECT_EQ(std::make_pair(run.errors[1].line, run.errors[1].column), std::make_pair(std::size_t{8}, std::size_t{4}));
    // The same two places must stand in the text of the trace, which is made from the same errors.
    const std::string& trace = run.errorText;
    EXPECT_NE(trace.find("Error Location = line 6, column 1\r\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("Error Location = line 8, column 4\r\n"), std::string::npos) << trace;
}

TEST(ErrorTrace, DescribeParseErrorReadsTheLocationOrNone) {
    const struct {
        const char* location;
        std::size_t line;
        std::size_t column;
    } cases[] = {
        {"line 3, column 7", 3, 7}, {"line 120000, column 1", 120000, 1}, {"", 0, 0},
        {"line 3", 0, 0},           {"line 3, column 7 and more", 0, 0},  {"column 7", 0, 0},
    };
    for (const auto& row : cases) {
        ParseError error{};
        error.errorCode = 104;
        std::snprintf(error.errorLocation, sizeof error.errorLocation, "%s", row.location);
        const ParserErrorEntry entry = DescribeParseError(error);
        EXPECT_EQ(entry.code, 104);
        EXPECT_EQ(entry.line, row.line) << row.location;
        EXPECT_EQ(entry.column, row.column) << row.location;
    }
}

// The trace is kept in memory whether or not its file can be written; an
// empty list gives an empty file. Line feeds become CR LF, in fields too.
TEST(ErrorTrace, KeptInMemoryAndWrittenAsItIs) {
    TempDir temp;
    // Starts with old text to show that an empty list clears the string rather than leaving it.
    std::string trace = "stale";
    EXPECT_EQ(WriteErrorTrace(nullptr, (temp.Path() / "x.TR1").string(), trace), S_OK);
    EXPECT_EQ(trace, "");
    EXPECT_TRUE(fs::exists(temp.Path() / "x.TR1"));
    EXPECT_EQ(ReadBytes(temp.Path() / "x.TR1"), "");
    // Zeroed, so the entry ends the list and its other fields are empty; the expected trace has no
    // line for those.
    ParseError error{};
    error.result = E_FAIL;
    error.errorCode = 101;
    std::strcpy(error.errorMessage, "a\nb");
    // The line feed inside the message becomes CR LF like the ends of the lines, so "a\nb" takes
    // two lines of the trace.
    const std::string expected = "HRESULT       = -2147467259\r\nError Code    = 101\r\nError Message = a\r\nb\r\n\r\n";
    EXPECT_EQ(WriteErrorTrace(&error, (temp.Path() / "y.TR1").string(), trace), S_OK);
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(ReadBytes(temp.Path() / "y.TR1"), expected);
    trace.clear();
    // The folder "none" does not exist, so the file cannot be created. The call reports that, yet
    // the trace must be complete; it was cleared above so that the earlier result cannot pass for
    // it.
    EXPECT_EQ(WriteErrorTrace(&error, (temp.Path() / "none" / "x.TR1").string(), trace), E_FAIL);
    EXPECT_EQ(trace, expected);
}

// The parser takes the whole text up to its first NUL, the header too; the
// analysis the same text from its first "<".
TEST(FileText, TheParserTakesTheWholeTextUpToItsFirstNul) {
    TempDir temp;
    const fs::path file = temp.Path() / "f.ofx";
    // 15 counts the NUL and the "y" after it, both of which must be missing from what is read
    // back.
    WriteBytes(file, std::string("HEAD\r\n<OFX>\nx\0y", 15));
    // One object serves all the reads below, so each read must replace what the one before it
    // left.
    SourceFile source;
    ReadSourceFile(file.string(), source);
    ASSERT_TRUE(ParserTextOutcome(source).Done());
    EXPECT_EQ(source.text, "HEAD\r\n<OFX>\nx");
    EXPECT_EQ(source.markup, "<OFX>\nx");
    WriteBytes(file, "no tag");
    ReadSourceFile(file.string(), source);
    ASSERT_TRUE(ParserTextOutcome(source).Done());
    EXPECT_EQ(source.text, "no tag");
    // Without a "<" there is no markup to analyse, but the parser still gets the whole text.
    EXPECT_EQ(source.markup, "");
    WriteBytes(file, "");
    ReadSourceFile(file.string(), source);
    // An empty file was opened and then failed, while a folder cannot be opened at all; the two
    // endings differ although the stage reports both with the same line.
    EXPECT_EQ(ParserTextOutcome(source).status, Ending::ParserFailed);
    ReadSourceFile(temp.Path().string(), source);
    EXPECT_EQ(ParserTextOutcome(source).status, Ending::CannotOpen);
    // Nothing of an earlier file may remain after a read that fails.
    EXPECT_EQ(source.block.Data(), nullptr);
}

// A copy of the program and its component layer without the component
// library beside them (or in a library folder next to them) cannot load the
// parser. The copy of the layer is the one loaded (the library path comes
// before the build tree's run path), so that the components beside the
// build tree's layer are not found either.
TEST(ParseAndReport, ProgramWithoutItsComponentReportsUnableToLoad) {
    TempDir temp;
    fs::create_directories(temp.Path() / "bin");
    const fs::path program = temp.Path() / "bin" / "ofx-analyzer";
    fs::copy_file(OFX_ANALYZER_PROGRAM, program);
    // The layer is taken from beside the built program and copied next to the copied one; the
    // component library is left out on purpose.
    const fs::path layer = fs::path(OFX_ANALYZER_PROGRAM).parent_path() / "libofx_components.so";
    fs::copy_file(layer, temp.Path() / "bin" / layer.filename());
    WriteBytes(temp.Path() / "stmt.ofx", "<OFX><A>1</OFX>");
    // The two output streams go to separate files, since the report is checked on one and the
    // summary on the other.
    const std::string command = "LD_LIBRARY_PATH=" + (temp.Path() / "bin").string() + " " + program.string() + " " +
                                (temp.Path() / "stmt.ofx").string() + " >" + (temp.Path() / "out").string() + " 2>" +
                                (temp.Path() / "err").string();
    const int status = std::system(command.c_str());
    // The exit status has a meaning only if the shell ended normally.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(ReadBytes(temp.Path() / "out"), "Running Data Through Parser\r\nERROR -- Parser Unable To Load\r\n\r\n");
    // The report on standard output has CR LF line ends, while these messages have plain line
    // feeds.
    EXPECT_EQ(ReadBytes(temp.Path() / "err"), "ofx-analyzer: " + (temp.Path() / "stmt.ofx").string() +
                                                  ": File Failed Parse.\n1 file, 0 with findings, 1 failed\n");
    EXPECT_FALSE(fs::exists(temp.Path() / "stmt.OR1"));
}

class ParserGolden : public testing::TestWithParam<std::string> {};

TEST_P(ParserGolden, ReportMatches) { ExpectReportMatchesGolden(kFixtures, GetParam()); }

// The cases are those GoldenCases gives for the fixtures folder, so they are not listed here;
// GoldenCaseName supplies the name of each test.
INSTANTIATE_TEST_SUITE_P(Fixtures, ParserGolden, testing::ValuesIn(GoldenCases(kFixtures)), GoldenCaseName);

}  // namespace
