#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ofx-analyzer/Export.h"

namespace ofxanalyzer {

// A place in the file as an editor shows it: lines counted from the file's
// first byte, header included, columns in bytes, both from 1; 0 when unknown.
struct Place {
    std::size_t line = 0;
    std::size_t column = 0;
};

// A number as the file writes it, and its exact value as coefficient times
// ten to the power of minus scale ("-1032.95": -103295, scale 2). valid is
// false for text that is no number, or one too long to hold exactly.
struct Amount {
    std::string text;
    bool valid = false;
    std::int64_t coefficient = 0;
    int scale = 0;

    // The value in plain decimal notation ("-1032.95"); empty when not valid.
    OFX_ANALYZER_API std::string Decimal() const;
};

// A date and time as the file writes it (YYYYMMDD, then optionally HHMMSS,
// .XXX and a time zone such as "[-5:EST]"), and its parts. valid is false for
// text that is no such date.
struct DateTime {
    std::string text;
    bool valid = false;
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    bool hasTime = false;
    // The offset from UTC the file gives, in minutes, and the zone's name.
    bool hasZone = false;
    int zoneOffsetMinutes = 0;
    std::string zoneName;
};

// Another place a finding points at: the first FITID of a duplicate, the
// first UNIQUEID of a repeated security.
struct RelatedPlace {
    std::string message;
    Place place;
};

// What a check found, with its place. Texts are UTF-8 (the file's bytes
// decoded by its CHARSET).
struct Finding {
    std::string check;      // stable id, e.g. "fitid-uniqueness"
    std::string severity;   // "ERROR", "WARNING" or "NOTE"
    std::string aggregate;  // start tag of the record, e.g. "<BUYSTOCK>"
    std::optional<std::string> fitid;
    std::optional<std::string> uniqueid;
    std::optional<std::string> element;  // start tag of the element it is about
    std::optional<std::string> value;    // that element's text
    std::string calculated;              // a total the amounts give, where the check computes one
    std::string message;
    std::string text;     // the report's own text of the finding
    std::string hint;     // how to mend it, where the check gives one
    std::string trntype;  // the record's TRNTYPE, where it has one
    std::vector<RelatedPlace> related;
    Place place;         // the record's start tag
    Place elementPlace;  // the element's start tag, where there is one
};

// An error of the parser, which checks the file's syntax first.
struct ParserError {
    int code = 0;
    std::string severity;  // "E", "F" or empty
    std::string type;      // "M", "S", ... or empty
    std::string message;
    std::string otherInfo;
    Place place;
};

// The account a statement is for (BANKACCTFROM, CCACCTFROM or INVACCTFROM).
struct Account {
    std::string kind;  // "BANKACCTFROM", "CCACCTFROM", "INVACCTFROM"; empty when the statement names none
    std::string bankId;
    std::string branchId;
    std::string brokerId;
    std::string accountId;
    std::string accountType;
};

// A statement: a bank (STMTRS), credit card (CCSTMTRS) or investment
// (INVSTMTRS) statement response.
struct Statement {
    std::string kind;      // "STMTRS", "CCSTMTRS" or "INVSTMTRS"
    std::string currency;  // CURDEF
    Account account;
    std::size_t line = 0;
};

// A banking transaction (STMTTRN) or an investment transaction (BUYSTOCK,
// INCOME, ...).
struct Transaction {
    std::string aggregate;  // "STMTTRN", "BUYSTOCK", ...
    std::string type;       // TRNTYPE of a banking transaction; the aggregate of an investment one
    DateTime posted;        // DTPOSTED; DTTRADE for an investment transaction
    Amount amount;          // TRNAMT; TOTAL for an investment transaction
    std::string fitid;
    std::string name;
    std::string memo;
    std::string uniqueId;                  // the security of an investment transaction
    std::optional<std::size_t> statement;  // index into Result::statements
    std::size_t line = 0;
};

// A security of the security list (STOCKINFO, MFINFO, ...).
struct Security {
    std::string aggregate;
    std::string uniqueId;
    std::string uniqueIdType;
    std::string ticker;
    std::string name;  // SECNAME
    std::size_t line = 0;
};

// A position of an investment statement (POSSTOCK, POSMF, ...).
struct Position {
    std::string aggregate;
    std::string uniqueId;
    std::string positionType;  // POSTYPE
    Amount units;
    Amount unitPrice;
    Amount marketValue;
    std::optional<std::size_t> statement;
    std::size_t line = 0;
};

// An output of the parser stage a file's run meant to write, and whether it
// was written.
struct OutputFile {
    std::string name;
    bool written = true;
    std::string reason;  // why not
};

// How many findings of each severity a file gave, whether or not they were
// placed: a summary's counts.
struct SeverityCounts {
    std::size_t errors = 0;
    std::size_t warnings = 0;
    std::size_t notes = 0;
};

// How an analysis ended.
enum class Status {
    Completed,    // every stage ran; findings may be present
    FailedParse,  // the parser found the file's syntax broken: see parserErrors
    FailedRead,   // the file could not be read, or is too large
    OutOfMemory,
    InvalidOptions,  // the options name a check that does not exist (see error)
    Failed,          // the analysis could not start (see error)
    Cancelled,       // a run's observer stopped it (RunFile, RunDirectory)
};

// Everything one analysis gives. It owns all its memory and refers to
// nothing of the run or of the input.
struct Result {
    Status status = Status::Failed;
    std::string error;  // why the analysis failed to start, when status is Failed
    std::string path;   // the file as the run named it (RunFile, RunDirectory)
    bool parserPassed = false;
    // "passed", "failed" or "not-run", and the parser stage's own text of
    // the report.
    std::string parserOutcome = "not-run";
    std::string parserReport;
    std::vector<ParserError> parserErrors;
    // "read", "unreadable", "too-large" or "not-run": whether the analysis
    // could read the file.
    std::string readOutcome = "not-run";
    std::string readReason;  // why the file could not be read, as the system says it, where known
    std::string charset;     // the header's CHARSET, where it gives one
    // The texts of findings and parser errors are the file's bytes in its
    // CHARSET rather than UTF-8 (RunOptions::textsAsInFile).
    bool textsAsInFile = false;
    std::vector<Finding> findings;
    std::vector<Statement> statements;
    std::vector<Transaction> transactions;
    std::vector<Security> securities;
    std::vector<Position> positions;
    // A finding that counts for a program's exit status (a note alone does
    // not), whether or not the findings were placed.
    bool hasFindings = false;
    SeverityCounts severities;  // of every finding, placed or not
    // A run's whole report (RunFile); empty from Analyze and for each file
    // of a directory run, whose report went to its .OUT.
    std::string report;
    // The parser outputs a file run wrote (their paths: NAME.OR1, NAME.TR1).
    std::vector<std::string> writtenOutputs;
    // The outputs the parser stage meant to write, written or not, as a
    // printer lists them (filled by the program that plans them).
    std::vector<OutputFile> outputs;

    // The file passed the parser and every stage ran with no finding of
    // severity ERROR.
    OFX_ANALYZER_API bool Ok() const;
};

// The status as the JSON form names it ("completed", "failed-parse", ...).
OFX_ANALYZER_API const char* StatusName(Status status);

}  // namespace ofxanalyzer
