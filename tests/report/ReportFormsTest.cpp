// The findings' forms other than the report text, from one file's findings
// made by hand: a hint and related places as notes, a note's severity, a
// failure to read, an output not written, a name with control characters.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "report/GnuReport.h"
#include "report/JsonReport.h"
#include "report/OutputText.h"
#include "report/SarifReport.h"

namespace {

using ofxanalyzer::Finding;
using ofxanalyzer::Result;
using ofxanalyzer::Status;

// The shared sample: one error with a hint and a related place, one note, and one output that
// failed. It is returned by value, so a test can strip what it does not need without touching the
// others.
Result DuplicateWithNotes() {
    Result file;
    file.status = Status::Completed;
    // The line end in the name shows how each form writes it: escaped in the GNU lines, exact in
    // JSON, percent-encoded in SARIF.
    file.path = "a\nb.ofx";
    file.parserOutcome = "passed";
    file.readOutcome = "read";
    Finding duplicate;
    duplicate.check = "fitid-uniqueness";
    duplicate.severity = "ERROR";
    duplicate.aggregate = "<STMTTRN>";
    duplicate.fitid = "F1";
    duplicate.element = "<FITID>";
    duplicate.value = "F1";
    duplicate.message = "Duplicate FITID in <STMTTRN>";
    duplicate.hint = "give each transaction a FITID of its own";
    duplicate.related.push_back({"first FITID F1 here", {3, 5}});
    duplicate.place = {9, 1};
    // The reports point here, at 10:5, and not at the aggregate's 9:1. The note below sets no
    // element place and is reported at its place, 1:1.
    duplicate.elementPlace = {10, 5};
    Finding note;
    note.check = "standard-coverage";
    note.severity = "NOTE";
    note.message = "message set not covered";
    note.place = {1, 1};
    file.findings = {duplicate, note};
    file.outputs.push_back({"out/a.OR1", false, "Permission denied"});
    return file;
}

TEST(GnuReport, NotesFollowTheirFindingAsCompilersWriteThem) {
    // The failed output comes first, under its bare file name. The findings are then ordered by
    // place, so the note at 1:1 precedes the error at 10:5 although it was added after it. The
    // hint repeats the place of its finding, while the related note has its own.
    EXPECT_EQ(GnuReport(DuplicateWithNotes()),
              "a\\nb.ofx: warning: a.OR1 was not written: Permission denied\n"
              "a\\nb.ofx:1:1: note: message set not covered [standard-coverage]\n"
              "a\\nb.ofx:10:5: error: Duplicate FITID in <STMTTRN> (FITID F1) [fitid-uniqueness]\n"
              "a\\nb.ofx:10:5: note: give each transaction a FITID of its own\n"
              "a\\nb.ofx:3:5: note: first FITID F1 here\n");
}

TEST(GnuReport, ColourMarksPlacesAndSeverityWords) {
    Result file = DuplicateWithNotes();
    file.outputs.clear();
    // Drops the note, the second finding; with the hint and the related place cleared, a single
    // line is left to compare.
    file.findings.resize(1);
    file.findings[0].hint.clear();
    file.findings[0].related.clear();
    // The second argument turns colour on. The place is bold, the severity word bold red, and each
    // is reset before plain text follows, so the colour does not spread to the message.
    EXPECT_EQ(GnuReport(file, true),
              "\033[1ma\\nb.ofx:10:5:\033[m \033[1;31merror:\033[m Duplicate FITID in <STMTTRN> (FITID F1) "
              "[fitid-uniqueness]\n");
}

TEST(GnuReport, AFileThatCannotBeReadSaysWhy) {
    Result file;
    file.path = "nosuch.ofx";
    file.status = Status::FailedRead;
    file.parserOutcome = "failed";
    // Filled in although the read failed, to show that the line gives the reason for the read and
    // leaves this text out.
    file.parserReport = "ERROR -- File not found, File empty, Out of Memory, or Unknown Parse Failure\r\n\r\n";
    file.readReason = "No such file or directory";
    EXPECT_EQ(GnuReport(file), "nosuch.ofx: error: cannot read: No such file or directory [read]\n");
    file.status = Status::FailedParse;
    file.readReason.clear();
    // No doubled "error: ERROR --".
    EXPECT_EQ(GnuReport(file),
              "nosuch.ofx: error: File not found, File empty, Out of Memory, or Unknown Parse Failure [parser]\n");
}

TEST(JsonReport, CarriesHintsRelatedPlacesOutputsAndItsSchema) {
    const nlohmann::json object = nlohmann::json::parse(JsonReport(DuplicateWithNotes()));
    EXPECT_EQ(object["file"], "a\nb.ofx");  // the exact name
    const nlohmann::json& finding = object["findings"][0];
    EXPECT_EQ(finding["hint"], "give each transaction a FITID of its own");
    // Compared as parsed JSON, so spacing and the order of keys are free, but a missing or an
    // additional key fails.
    EXPECT_EQ(finding["related"], nlohmann::json::parse(R"([{"message":"first FITID F1 here","line":3,"column":5}])"));
    // JSON keeps the findings in the order they were added; the note stays second, unlike in the
    // GNU lines.
    EXPECT_EQ(object["findings"][1]["severity"], "NOTE");
    // The output keeps its directory here, where the GNU line shortens it to a.OR1.
    EXPECT_EQ(object["outputs"],
              nlohmann::json::parse(R"([{"name":"out/a.OR1","written":false,"reason":"Permission denied"}])"));
    EXPECT_EQ(object["version"], ProgramVersion());
    EXPECT_EQ(object["schema"], kJsonSchema);
}

// Texts as the file has them are decoded by its CHARSET; texts an analysis
// decoded already are printed as they are, whatever the CHARSET says.
TEST(JsonReport, DecodesByCharsetOnlyTextsKeptAsInTheFile) {
    Result file = DuplicateWithNotes();
    file.charset = "1252";
    file.findings.resize(1);
    file.findings[0].related.clear();
    // In code page 1252 the byte 0xe9 is an accented e, 0x80 the euro sign, and 0x93 and 0x94 are
    // curly quotes. The expected strings below are the same characters in UTF-8.
    file.findings[0].message = "Caf\xe9";
    file.findings[0].fitid = "\x80";
    file.parserReport = "\x93ok\x94";
    file.textsAsInFile = true;
    nlohmann::json object = nlohmann::json::parse(JsonReport(file));
    EXPECT_EQ(object["findings"][0]["message"], "Caf\xc3\xa9");
    EXPECT_EQ(object["findings"][0]["fitid"], "\xe2\x82\xac");
    EXPECT_EQ(object["parser"]["report"], "\xe2\x80\x9cok\xe2\x80\x9d");
    // The texts are now given in UTF-8 and must come out unchanged. Decoding them by the CHARSET
    // once more would turn the two bytes c3 a9 into two separate characters.
    file.textsAsInFile = false;
    file.findings[0].message = "Caf\xc3\xa9";
    file.findings[0].fitid = "\xe2\x82\xac";
    object = nlohmann::json::parse(JsonReport(file));
    EXPECT_EQ(object["findings"][0]["message"], "Caf\xc3\xa9");
    EXPECT_EQ(object["findings"][0]["fitid"], "\xe2\x82\xac");
    EXPECT_EQ(object["parser"]["report"], "\xe2\x80\x9cok\xe2\x80\x9d");  // always the file's bytes
    SarifReport sarif;
    sarif.Add(file);
    // The FITID is joined to the message in SARIF, so this one search covers both texts.
    EXPECT_NE(sarif.Finish().find("Caf\xc3\xa9 (FITID \xe2\x82\xac)"), std::string::npos);
}

// The properties SARIF 2.1.0 requires, and where the results point.
TEST(SarifReport, HoldsTheRequiredPropertiesAndEveryPlace) {
    // Files are collected with Add and written out together by Finish, so the results of both
    // appear in one run.
    SarifReport sarif;
    sarif.Add(DuplicateWithNotes());
    Result failed;
    failed.path = "/srv/x y.ofx";
    failed.status = Status::FailedRead;
    failed.readReason = "Is a directory";
    sarif.Add(failed);
    const nlohmann::json log = nlohmann::json::parse(sarif.Finish());
    EXPECT_EQ(log["version"], "2.1.0");
    ASSERT_EQ(log["runs"].size(), 1u);
    const nlohmann::json& run = log["runs"][0];
    EXPECT_EQ(run["tool"]["driver"]["name"], "ofx-analyzer");
    const nlohmann::json& results = run["results"];
    // One for the output not written, two for the findings and one for the file that could not be
    // read. It is an ASSERT because the checks below index up to results[3].
    ASSERT_EQ(results.size(), 4u);
    for (const nlohmann::json& result : results) {
        EXPECT_TRUE(result["message"]["text"].is_string()) << result.dump();
        EXPECT_TRUE(result["ruleId"].is_string()) << result.dump();
        // A result may only name a rule that the driver lists, so each ruleId is looked up among
        // the rules of the same run.
        bool listed = false;
        for (const nlohmann::json& rule : run["tool"]["driver"]["rules"]) {
            listed = listed || rule["id"] == result["ruleId"];
        }
        EXPECT_TRUE(listed) << result["ruleId"];
        EXPECT_TRUE(result["locations"][0]["physicalLocation"]["artifactLocation"]["uri"].is_string());
    }
    EXPECT_EQ(results[0]["level"], "warning");  // the output not written
    EXPECT_EQ(results[1]["level"], "error");
    // A relative path stays relative with its line end as %0A; the absolute path of the second
    // file becomes a file URI with its blank as %20.
    EXPECT_EQ(results[1]["locations"][0]["physicalLocation"]["artifactLocation"]["uri"], "a%0Ab.ofx");
    EXPECT_EQ(results[1]["locations"][0]["physicalLocation"]["region"],
              nlohmann::json::parse(R"({"startLine":10,"startColumn":5})"));
    EXPECT_EQ(results[1]["relatedLocations"][0]["physicalLocation"]["region"],
              nlohmann::json::parse(R"({"startLine":3,"startColumn":5})"));
    EXPECT_EQ(results[1]["relatedLocations"][0]["message"]["text"], "first FITID F1 here");
    // The hint is carried in the message text itself.
    EXPECT_NE(results[1]["message"]["text"].get<std::string>().find("give each transaction"), std::string::npos);
    EXPECT_EQ(results[2]["level"], "note");
    EXPECT_EQ(results[3]["ruleId"], "read");
    EXPECT_EQ(results[3]["locations"][0]["physicalLocation"]["artifactLocation"]["uri"], "file:///srv/x%20y.ofx");
}

// Line end, carriage return and tab get their short escapes, other control characters and 0x7f the
// form \x and two hex digits. Bytes from 0x80 up pass through, as escaping them would break names
// in UTF-8.
TEST(PrintableName, EscapesControlCharactersOnly) {
    const struct {
        std::string name;
        std::string printed;
    } rows[] = {
        {"plain.ofx", "plain.ofx"},
        {"n\nl.ofx", "n\\nl.ofx"},
        {"cr\r.ofx", "cr\\r.ofx"},
        {"esc\x1b[31m.ofx", "esc\\x1b[31m.ofx"},
        {"tab\t.ofx", "tab\\t.ofx"},
        {"del\x7f", "del\\x7f"},
        {"caf\xc3\xa9.ofx", "caf\xc3\xa9.ofx"},
    };
    for (const auto& row : rows) {
        // The message shows the printed form, so that a failure sends no raw control characters to
        // the terminal.
        EXPECT_EQ(PrintableName(row.name), row.printed) << row.printed;
    }
}

}  // namespace
