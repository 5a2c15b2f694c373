/*
 * Exercises the library as a caller outside it would: whole-file analysis from a path or from
 * bytes, a run reported to an observer, and the printed forms of a result. A test picks a fixture
 * or the example sample, calls the library, and compares fields of the returned value with
 * literals. Those literals, line numbers and counts included, are tied to the content of the input
 * files, so an edit to a fixture can move them. Failures come back as a status to compare, not as
 * exceptions to catch. Where outputs beside the input matter, or the input is rewritten, the test
 * works on a copy in its own temporary folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ofx-analyzer/Print.h"
#include "ofx-analyzer/ofx-analyzer.h"
#include "ofx-analyzer/Run.h"

namespace {

namespace fs = std::filesystem;
using namespace ofxanalyzer;

// The macros have to be defined by the build as strings. The folder is used without a closing
// slash, so users of it add "/" before a name.
const std::string kFixtures = OFX_API_FIXTURES;
const std::string kSample = std::string(OFX_EXAMPLES_DIR) + "/sample.ofx";

// Binary mode keeps line ends and bytes above 0x7F as they are stored, which the tests on bytes
// and on CHARSET 1252 need. A file that cannot be opened gives an empty string, not an error.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A copy of a fixture in a folder of the test's own, so that outputs
// written beside it can be seen and are removed.
class CopiedFixture {
public:
    // mkdtemp writes the chosen name over the X's of its argument, so it needs a writable buffer:
    // the local string, not a literal. The folder is created under a name that did not exist
    // before, so tests running at the same time do not see each other's outputs.
    explicit CopiedFixture(const std::string& name) {
        std::string folder = (fs::temp_directory_path() / "api-test-XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr) {
            throw std::runtime_error("mkdtemp");
        }
        // Taken after mkdtemp, when the string holds the real name in place of the X's.
        m_folder = folder;
        fs::copy_file(kFixtures + "/" + name, m_folder / name);
        m_path = (m_folder / name).string();
    }
    // Removes the copy together with whatever a run wrote beside it.
    ~CopiedFixture() { fs::remove_all(m_folder); }
    const std::string& Path() const { return m_path; }
    // Names without their folder, sorted because directory_iterator gives entries in no fixed
    // order. The sort goes by byte value, so capitals come before small letters.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path m_folder;
    std::string m_path;
};

TEST(Analyze, SampleGivesStatementTransactionsSecuritiesAndPositions) {
    const Result result = Analyze(kSample);
    // ASSERT, not EXPECT, stands before each indexing here: it leaves the test, where an EXPECT
    // would go on and read past the end of an empty vector.
    ASSERT_EQ(result.status, Status::Completed) << result.error;
    EXPECT_TRUE(result.parserPassed);
    EXPECT_TRUE(result.parserErrors.empty());
    ASSERT_EQ(result.statements.size(), 1u);
    EXPECT_EQ(result.statements[0].kind, "INVSTMTRS");
    EXPECT_EQ(result.statements[0].currency, "USD");
    EXPECT_EQ(result.statements[0].account.kind, "INVACCTFROM");
    EXPECT_EQ(result.statements[0].account.brokerId, "example.com");
    EXPECT_EQ(result.statements[0].account.accountId, "123456789");
    // The line of the sample at which the statement is found; a line added above it in the sample
    // changes this number.
    EXPECT_EQ(result.statements[0].line, 29u);

    ASSERT_EQ(result.transactions.size(), 4u);
    const Transaction& buy = result.transactions[0];
    EXPECT_EQ(buy.aggregate, "BUYSTOCK");
    EXPECT_EQ(buy.type, "BUYSTOCK");
    EXPECT_EQ(buy.fitid, "T1001");
    EXPECT_EQ(buy.uniqueId, "037833100");
    // text is the amount as the file writes it, Decimal() its normal form. They agree here because
    // the sample already writes it plainly; for "+.75" in bank.ofx they differ.
    EXPECT_EQ(buy.amount.text, "-1032.95");
    EXPECT_EQ(buy.amount.Decimal(), "-1032.95");
    EXPECT_EQ(buy.posted.text, "20261103");
    EXPECT_EQ(buy.line, 39u);
    // An index into result.statements, held as an optional; 0 is the sample's one statement.
    EXPECT_EQ(buy.statement, std::optional<std::size_t>(0));
    // Here aggregate and type part ways: the element is STMTTRN and the type is DEBIT, while for
    // the purchase above both are BUYSTOCK.
    const Transaction& fee = result.transactions[3];
    EXPECT_EQ(fee.aggregate, "STMTTRN");
    EXPECT_EQ(fee.type, "DEBIT");
    EXPECT_EQ(fee.name, "Account fee");
    EXPECT_EQ(fee.amount.Decimal(), "25.00");

    ASSERT_EQ(result.securities.size(), 2u);
    EXPECT_EQ(result.securities[0].aggregate, "STOCKINFO");
    EXPECT_EQ(result.securities[0].uniqueIdType, "CUSIP");
    EXPECT_EQ(result.securities[0].ticker, "EXCC");
    EXPECT_EQ(result.securities[1].name, "Example Total Market Index Fund");
    ASSERT_FALSE(result.positions.empty());
    EXPECT_EQ(result.positions[0].aggregate, "POSSTOCK");
    EXPECT_EQ(result.positions[0].positionType, "LONG");
    EXPECT_EQ(result.positions[0].marketValue.Decimal(), "1650.00");
    EXPECT_EQ(result.positions[0].statement, std::optional<std::size_t>(0));
}

// A statement's account is the one of its own kind, wherever another kind
// stands in it; another kind is taken only when it has none of its own.
TEST(Analyze, AStatementsAccountIsOfItsOwnKindFirst) {
    const std::string sample = ReadBytes(kSample);
    // Written like the sample, one element a line, with a closing newline so that the text joined
    // after it begins on its own line.
    const std::string bank = "<BANKACCTFROM>\n<BANKID>1\n<ACCTID>B2\n<ACCTTYPE>CHECKING\n</BANKACCTFROM>\n";
    const std::size_t own = sample.find("<INVACCTFROM>");
    // The place just after the closing tag and its newline. Cutting from own to ownEnd takes out
    // the whole account block and leaves the next element at the start of a line.
    const std::size_t ownEnd = sample.find("</INVACCTFROM>") + std::string("</INVACCTFROM>\n").size();
    ASSERT_NE(own, std::string::npos);
    struct Case {
        const char* name;
        std::string bytes;
        std::string kind;
        std::string accountId;
    };
    // The first case inserts the bank account ahead of the statement's own, so taking whichever
    // comes first would give B2. The second puts it in the own account's place, and then B2 is the
    // right answer.
    const Case cases[] = {
        {"another kind before its own", sample.substr(0, own) + bank + sample.substr(own), "INVACCTFROM", "123456789"},
        {"only another kind", sample.substr(0, own) + bank + sample.substr(ownEnd), "BANKACCTFROM", "B2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = AnalyzeBytes(c.bytes);
        ASSERT_EQ(result.status, Status::Completed) << result.error;
        ASSERT_EQ(result.statements.size(), 1u);
        EXPECT_EQ(result.statements[0].account.kind, c.kind);
        EXPECT_EQ(result.statements[0].account.accountId, c.accountId);
    }
}

// The values of a bank statement's transactions: dates with and without
// time and zone, amounts in each form the files write them, entities and
// the CHARSET's bytes decoded.
TEST(Analyze, TransactionValuesAreReadInEveryForm) {
    const Result result = Analyze(kFixtures + "/bank.ofx");
    ASSERT_EQ(result.status, Status::Completed) << result.error;
    ASSERT_EQ(result.statements.size(), 1u);
    const Account& account = result.statements[0].account;
    EXPECT_EQ(account.kind, "BANKACCTFROM");
    EXPECT_EQ(account.bankId, "12345678");
    EXPECT_EQ(account.branchId, "001");
    EXPECT_EQ(account.accountId, "DE0012345");
    EXPECT_EQ(account.accountType, "CHECKING");
    ASSERT_EQ(result.transactions.size(), 4u);

    // What one transaction should hold. There are three rows for the file's four transactions; the
    // fourth has a date that cannot be read and is checked after the loop.
    struct Expected {
        std::string decimal;
        int year, month, day, hour, minute, second, millisecond;
        bool hasTime, hasZone;
        int zoneOffsetMinutes;
        std::string zoneName, name, memo;
    };
    // Zone offsets are minutes from UTC: five hours behind is -5 * 60 = -300, and five and a half
    // ahead is 5 * 60 + 30 = 330. The first row has a date alone, so its time fields are zero and
    // hasTime is what tells this from midnight. The amount 0.75 stands in the file as "+.75".
    const Expected expected[] = {
        {"1500.00", 2026, 11, 2, 0, 0, 0, 0, false, false, 0, "", "Salary & bonus", "November"},
        {"-12.5", 2026, 11, 3, 9, 30, 15, 250, true, true, -300, "EST", "Caf\u00e9 Lumi\u00e8re", ""},
        {"0.75", 2026, 11, 4, 12, 0, 0, 0, true, true, 330, "IST", "Payee name", ""},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const Transaction& transaction = result.transactions[i];
        const Expected& want = expected[i];
        EXPECT_TRUE(transaction.amount.valid);
        EXPECT_EQ(transaction.amount.Decimal(), want.decimal);
        // Leaves the whole test, not just this row, since the fields of a date that is not valid
        // say nothing worth comparing.
        ASSERT_TRUE(transaction.posted.valid) << transaction.posted.text;
        EXPECT_EQ(transaction.posted.year, want.year);
        EXPECT_EQ(transaction.posted.month, want.month);
        EXPECT_EQ(transaction.posted.day, want.day);
        EXPECT_EQ(transaction.posted.hour, want.hour);
        EXPECT_EQ(transaction.posted.minute, want.minute);
        EXPECT_EQ(transaction.posted.second, want.second);
        EXPECT_EQ(transaction.posted.millisecond, want.millisecond);
        EXPECT_EQ(transaction.posted.hasTime, want.hasTime);
        EXPECT_EQ(transaction.posted.hasZone, want.hasZone);
        EXPECT_EQ(transaction.posted.zoneOffsetMinutes, want.zoneOffsetMinutes);
        EXPECT_EQ(transaction.posted.zoneName, want.zoneName);
        EXPECT_EQ(transaction.name, want.name);
        EXPECT_EQ(transaction.memo, want.memo);
    }
    // A date the file writes wrongly is kept as its text, not guessed at.
    EXPECT_FALSE(result.transactions[3].posted.valid);
    // Seven digits where a date has eight: it could be read as 13 January or as 3 November, so
    // valid stays false and the text is kept.
    EXPECT_EQ(result.transactions[3].posted.text, "2026113");
    // The bad date does not spoil its neighbours: the amount of the same transaction is still
    // read.
    EXPECT_EQ(result.transactions[3].amount.Decimal(), "0.00");
    EXPECT_EQ(result.transactions[2].line, 55u);
}

TEST(Analyze, FindingsCarryTheirPlacesAndOkSaysWhetherAnyIsAnError) {
    const Result result = Analyze(kFixtures + "/bank.ofx");
    // One finding exactly, which is what lets the second half empty the list by ignoring a single
    // check.
    ASSERT_EQ(result.findings.size(), 1u);
    const Finding& finding = result.findings[0];
    EXPECT_EQ(finding.check, "sign");
    EXPECT_EQ(finding.severity, "ERROR");
    EXPECT_EQ(finding.fitid, std::optional<std::string>("F3"));
    EXPECT_EQ(finding.element, std::optional<std::string>("<TRNAMT>"));
    EXPECT_EQ(finding.value, std::optional<std::string>("+.75"));
    EXPECT_EQ(finding.place.line, 55u);
    EXPECT_EQ(finding.elementPlace.line, 58u);
    // Ok() is about findings as well as status: the run of this file completes, yet one finding of
    // severity ERROR makes it false.
    EXPECT_FALSE(result.Ok());

    // The same file with the one check that finds something left out, so the list is empty and
    // Ok() turns true.
    Options ignoring;
    ignoring.ignore = {"sign"};
    const Result ignored = Analyze(kFixtures + "/bank.ofx", ignoring);
    EXPECT_TRUE(ignored.findings.empty());
    EXPECT_TRUE(ignored.Ok());
}

TEST(Analyze, ValidationGivesStandardFindingsWithHints) {
    Options options;
    options.validate = true;
    const Result result = Analyze(kFixtures + "/bank.ofx", options);
    ASSERT_EQ(result.status, Status::Completed);
    std::size_t standard = 0;
    for (const Finding& finding : result.findings) {
        // The sign finding is there without validation too, as the test above shows, so it is left
        // out of the count. What remains comes from validate, and each of these has to carry a
        // hint and a line.
        if (finding.check != "sign") {
            ++standard;
            EXPECT_FALSE(finding.hint.empty()) << finding.check;
            EXPECT_NE(finding.place.line, 0u) << finding.check;
        }
    }
    // The odd date of F4 breaks the standard's date type.
    EXPECT_GE(standard, 1u);
}

TEST(Analyze, AFileThatFailsTheParserGivesItsErrors) {
    const Result result = Analyze(kFixtures + "/broken.ofx");
    // A file the parser refuses still gives a Result, with the parser's errors in it and no
    // transactions.
    EXPECT_EQ(result.status, Status::FailedParse);
    EXPECT_FALSE(result.parserPassed);
    EXPECT_FALSE(result.Ok());
    ASSERT_EQ(result.parserErrors.size(), 2u);
    EXPECT_EQ(result.parserErrors[0].code, 104);
    EXPECT_EQ(result.parserErrors[0].severity, "E");
    EXPECT_EQ(result.parserErrors[0].place.line, 81u);
    EXPECT_TRUE(result.transactions.empty());
}

TEST(Analyze, ErrorsAreValues) {
    // The part after the colon is the system's text for ENOENT, so the comparison depends on the
    // platform's wording.
    const Result missing = Analyze(kFixtures + "/no-such-file.ofx");
    EXPECT_EQ(missing.status, Status::FailedRead);
    EXPECT_EQ(missing.error, "cannot read: No such file or directory");
    // A folder given as the file is a read failure as well, not an empty input.
    EXPECT_EQ(Analyze(kFixtures).status, Status::FailedRead);

    Options unknown;
    // An id that no check has ends the call with its own status, and the error names the id so
    // that a caller can show it.
    unknown.select = {"no-such-check"};
    const Result invalid = Analyze(kSample, unknown);
    EXPECT_EQ(invalid.status, Status::InvalidOptions);
    EXPECT_NE(invalid.error.find("no-such-check"), std::string::npos);
    EXPECT_STREQ(StatusName(invalid.status), "invalid-options");
}

TEST(Analyze, WritesTheParserOutputsOnlyWhenAsked) {
    // The default writes nothing: after a failed parse the folder holds the input alone.
    const CopiedFixture quiet("broken.ofx");
    EXPECT_EQ(Analyze(quiet.Path()).status, Status::FailedParse);
    EXPECT_EQ(quiet.Files(), std::vector<std::string>{"broken.ofx"});

    const CopiedFixture written("broken.ofx");
    Options options;
    options.writeParserOutputs = true;
    EXPECT_EQ(Analyze(written.Path(), options).status, Status::FailedParse);
    // The output takes the input's name with .TR1 in place of .ofx. It is listed first because "T"
    // sorts before "o".
    EXPECT_EQ(written.Files(), (std::vector<std::string>{"broken.TR1", "broken.ofx"}));
}

TEST(Analyze, BytesGiveWhatTheirFileGives) {
    const Result fromPath = Analyze(kFixtures + "/bank.ofx");
    // The bytes come with no path, so what is compared is the part of a result that does not
    // depend on one: ids, lines and the finding's text.
    const Result fromBytes = AnalyzeBytes(ReadBytes(kFixtures + "/bank.ofx"));
    ASSERT_EQ(fromBytes.status, Status::Completed) << fromBytes.error;
    // Equal sizes are required first, because the loop indexes both vectors by the count of one.
    ASSERT_EQ(fromBytes.transactions.size(), fromPath.transactions.size());
    for (std::size_t i = 0; i < fromPath.transactions.size(); ++i) {
        EXPECT_EQ(fromBytes.transactions[i].fitid, fromPath.transactions[i].fitid);
        EXPECT_EQ(fromBytes.transactions[i].line, fromPath.transactions[i].line);
    }
    ASSERT_EQ(fromBytes.findings.size(), fromPath.findings.size());
    EXPECT_EQ(fromBytes.findings[0].text, fromPath.findings[0].text);
    EXPECT_EQ(AnalyzeBytes(ReadBytes(kFixtures + "/broken.ofx")).status, Status::FailedParse);
    // Empty input is refused by the parser like broken input; it is not a read failure.
    EXPECT_EQ(AnalyzeBytes(std::string()).status, Status::FailedParse);
}

TEST(Analyze, CallsOnSeveralThreadsAtOnceGiveWhatOneGives) {
    // Eight threads make twenty calls each, 160 in all, switching between a file that passes and
    // one that fails. State shared between calls would show as a wrong status or a wrong count of
    // errors.
    const Result alone = Analyze(kSample);
    // Sized before the threads start, so the elements do not move while threads hold references to
    // them. Each thread writes its own element, which needs no lock.
    std::vector<Result> results(8);
    std::vector<std::thread> threads;
    for (Result& result : results) {
        threads.emplace_back([&result] {
            for (int i = 0; i < 20; ++i) {
                // Even rounds take the sample and odd ones the broken file. The last round is i =
                // 19, so each slot ends with the broken file's result: FailedParse with two
                // errors.
                result = Analyze(i % 2 == 0 ? kSample : kFixtures + "/broken.ofx");
            }
        });
    }
    // Results are read after the joins; reading earlier would race with the threads' writes.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const Result& result : results) {
        EXPECT_EQ(result.status, Status::FailedParse);
        EXPECT_EQ(result.parserErrors.size(), 2u);
    }
    EXPECT_EQ(alone.transactions.size(), 4u);
}

TEST(Analyze, NamesItsChecksAndVersion) {
    const std::vector<std::string> ids = CheckIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), "fitid-uniqueness"), ids.end());
    EXPECT_STRNE(Version(), "");
}

// The runs of the shells, through the shared library: its pool, a task on
// it, and an observer of the program's own told the report as it grows.
class ReportObserver : public RunObserver {
public:
    // Drops what was gathered so far, so report equals the text told since the latest restart and
    // can be compared with the finished report.
    void ReportRestarted() override { report.clear(); }
    void ReportAppended(std::string_view text) override { report.append(text); }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void Progress(const RunProgress& progress) override { stages.push_back(progress.stage); }
    std::string report;
    std::vector<std::string> messages;
    std::vector<RunStage> stages;
};

TEST(Run, FileRunOnThePoolTellsItsReportAsItGrows) {
    // The pool is used twice over: the run is itself a task on it, and options.pool hands it to
    // the run for the run's own work.
    ThreadPool pool(2);
    EXPECT_EQ(pool.Threads(), 2U);
    RunOptions options;
    options.pool = &pool;
    options.parserOutputs = ParserOutputs::None;
    options.readStatements = true;
    ReportObserver observer;
    Result result;
    // Declared after result, observer and options, which the task uses by reference, so it is also
    // destroyed before them.
    TaskGroup worker(&pool);
    ASSERT_TRUE(worker.RunElsewhere([&] { result = RunFile(kSample, observer, options); }));
    // The observer has no lock of its own, so its members and result are read once the task is
    // over.
    worker.Wait();
    ASSERT_EQ(result.status, Status::Completed) << result.error;
    EXPECT_EQ(observer.report, result.report);
    // Report lines end in CR LF, whatever the platform.
    EXPECT_TRUE(result.report.starts_with("Running Data Through Parser\r\nNo Parse Errors\r\n")) << result.report;
    EXPECT_TRUE(result.writtenOutputs.empty());
    EXPECT_FALSE(result.statements.empty());
    // With readStatements set, the run gives as many statements as Analyze does for the same file.
    EXPECT_EQ(result.statements.size(), Analyze(kSample).statements.size());
    ASSERT_FALSE(observer.stages.empty());
    // The Checks stage is told once for each check step, so a shell can size its progress bar by
    // CheckSteps(). The cast matches the signed type that std::count returns.
    EXPECT_EQ(std::count(observer.stages.begin(), observer.stages.end(), RunStage::Checks),
              static_cast<std::ptrdiff_t>(CheckSteps()));
    EXPECT_EQ(observer.messages.size(), 1U);  // the box of a completed run
}

TEST(Run, OfxFilesAreListedInNameOrder) {
    // The list is exact, so an .ofx file added to the fixtures folder has to be added here. A
    // folder that cannot be listed gives an empty optional, which is not the same as an empty
    // list.
    EXPECT_EQ(OfxFilesIn(kFixtures), (std::vector<std::string>{"bank.ofx", "broken.ofx", "duplicate.ofx"}));
    EXPECT_FALSE(OfxFilesIn(kFixtures + "/no-such-folder").has_value());
}

// A Result's printed forms read its texts either way it holds them: decoded
// by the library, or as the file has them (in CHARSET 1252 here, a FITID
// with an e acute) for the printer to decode.
TEST(Print, FormsAreTheSameWhicheverWayTheTextsAreHeld) {
    // A copy, because the file is rewritten below.
    CopiedFixture copy("duplicate.ofx");
    std::string bytes = ReadBytes(copy.Path());
    // Both texts are ten bytes long, so no line moves. The new text does not contain the old one,
    // so the search finds the next place and comes to an end. Each F1 is changed alike, so ids
    // that were duplicates stay duplicates.
    for (std::size_t at = bytes.find("<FITID>F1\n"); at != std::string::npos; at = bytes.find("<FITID>F1\n", at)) {
        bytes.replace(at, 10, "<FITID>F\xe9\n");
    }
    // The stream is a temporary: it is flushed and closed at the end of this statement, before
    // RunFile opens the file.
    std::ofstream(copy.Path(), std::ios::binary | std::ios::trunc) << bytes;
    RunOptions options;
    options.parserOutputs = ParserOutputs::None;
    ReportObserver observer;
    const Result decoded = RunFile(copy.Path(), observer, options);
    // The one difference between the two runs; path and other options stay the same.
    options.textsAsInFile = true;
    const Result asInFile = RunFile(copy.Path(), observer, options);
    ASSERT_EQ(decoded.status, Status::Completed) << decoded.error;
    const std::string json = JsonLine(decoded);
    // Byte E9 in CHARSET 1252 is U+00E9, which is C3 A9 in UTF-8, and JSON has to carry it in that
    // form.
    EXPECT_NE(json.find("\"fitid\":\"F\xc3\xa9\""), std::string::npos) << json;
    EXPECT_EQ(JsonLine(asInFile), json);
    SarifLog first;
    SarifLog second;
    first.Add(decoded);
    second.Add(asInFile);
    EXPECT_EQ(first.Finish(), second.Finish());
    // GNU lines keep the bytes they are given.
    EXPECT_NE(GnuLines(decoded).find("(FITID F\xc3\xa9) [fitid-uniqueness]"), std::string::npos) << GnuLines(decoded);
    // Unlike JSON and SARIF, the GNU form differs between the two results: here the single byte E9
    // passes through.
    EXPECT_NE(GnuLines(asInFile).find("(FITID F\xe9) [fitid-uniqueness]"), std::string::npos);
    // Every finding counted by its severity.
    const auto errors = std::count_if(decoded.findings.begin(), decoded.findings.end(),
                                      [](const Finding& finding) { return finding.severity == "ERROR"; });
    // At least one error, so that the equalities below do not hold merely by comparing zeros.
    EXPECT_GE(errors, 1);
    EXPECT_EQ(decoded.severities.errors, static_cast<std::size_t>(errors));
    EXPECT_EQ(asInFile.severities.errors, static_cast<std::size_t>(errors));
    // The three counters add up to the number of findings, so none has a severity that goes
    // uncounted.
    EXPECT_EQ(decoded.severities.warnings + decoded.severities.notes + decoded.severities.errors,
              decoded.findings.size());
}

// What the command line takes from the library for its own work besides
// the runs: check lists, output names, file names shown, the processors.
TEST(Run, ShellHelpersAreTheProgramsOwn) {
    std::vector<std::string> ids;
    // An empty return means that the ids were known, and they are appended in the order written.
    // Otherwise the unknown id comes back, for the caller's message.
    EXPECT_EQ(CheckIdsIn("value,fitid-uniqueness", ids), "");
    EXPECT_EQ(ids, (std::vector<std::string>{"value", "fitid-uniqueness"}));
    ids.clear();
    EXPECT_EQ(CheckIdsIn("fitid-uniqueness,no-such-check,value", ids), "no-such-check");
    EXPECT_EQ(CheckIdsIn("valu", ids), "valu");  // no family by a prefix
    // The rows fix where the name is cut. A dot in a folder's name does not count, the cut is at
    // the first dot of the file name and not the last, a leading dot belongs to the name, and a
    // path that ends in a slash gives an empty base.
    const struct {
        std::string path;
        std::string base;
    } rows[] = {
        {"/srv/bank.exports/stmt.ofx", "/srv/bank.exports/stmt"},
        {"stmt.backup.ofx", "stmt"},
        {".hidden.ofx", ".hidden"},
        {"noextension", "noextension"},
        {"folder/", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ParserOutputBase(row.path), row.base) << row.path;
    }
    // Control characters come out as escapes, newline as \n and ESC as \x1b, so a file name cannot
    // break a line or steer the terminal.
    EXPECT_EQ(PrintableName("a\nb\x1b.ofx"), "a\\nb\\x1b.ofx");
    EXPECT_GE(ProcessorsAvailable(), 1U);
    // A pool asked for zero threads takes one for each processor available.
    EXPECT_EQ(ThreadPool(0).Threads(), ProcessorsAvailable());
}

}  // namespace
