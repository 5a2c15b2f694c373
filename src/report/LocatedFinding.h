#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ofx-analyzer/Result.h"

// A place in a file as an editor shows it: lines counted from the first
// byte of the file, header included; columns in bytes; both from 1. Zero
// when unknown.
struct FilePlace {
    std::size_t line = 0;
    std::size_t column = 0;
};

// Another place a finding points at, as a note: the first FITID of a
// duplicate, the first UNIQUEID of a repeated security.
struct RelatedPlace {
    std::string message;
    FilePlace place;
};

// A content finding with its places, its texts copied out of the run, so
// that it outlives the records it was found in.
struct LocatedFinding {
    std::string check;
    std::string severity;
    std::string aggregate;  // start tag, e.g. "<BUYSTOCK>"
    std::string fitid;
    std::string uniqueid;
    std::string element;  // start tag of the element it is about; empty for none
    std::string value;    // that element's bytes as the file has them
    std::string calculated;
    std::string trntype;  // the aggregate's TRNTYPE, where it has one
    std::string message;
    std::string text;  // the report's own text of the finding
    std::string hint;  // how to mend it, where the check gives one
    std::vector<RelatedPlace> related;
    bool hasFitid = false;
    bool hasUniqueid = false;
    bool hasValue = false;
    FilePlace place;         // the aggregate's start tag
    FilePlace elementPlace;  // the element's start tag, where there is one
};

// A parser component error, read from the trace in the report.
struct ParserFinding {
    int code = 0;
    std::string severity;  // "E", "F" or empty
    std::string type;      // "M", "S", ... or empty
    std::string message;
    std::string otherInfo;
    FilePlace place;
};

// An output of the parser stage, and whether it was written.
struct OutputFile {
    std::string name;
    bool written = true;
    std::string reason;  // why not
};

// How many findings of each severity a file's run gave, whether or not
// they were listed: the summary line's counts, as the library gives them.
using SeverityCounts = ofxanalyzer::SeverityCounts;

// Counts one finding by its severity word; any other word is an error.
inline void CountSeverity(SeverityCounts& counts, std::string_view severity) {
    if (severity == "WARNING") {
        ++counts.warnings;
    } else if (severity == "NOTE") {
        ++counts.notes;
    } else {
        ++counts.errors;
    }
}

// What one file's run gives a program that reads findings.
struct FileFindings {
    std::string path;
    std::string parserOutcome = "not-run";  // "passed", "failed" or "not-run"
    std::string parserReport;               // the parser stage's text in the report
    std::vector<ParserFinding> parserErrors;
    std::string readOutcome = "not-run";  // "read", "unreadable", "too-large" or "not-run"
    std::string reason;                   // why the file could not be read, as the system says it
    std::string status = "completed";     // "completed", "failed-parse", "failed-read", "out-of-memory", "cancelled"
    std::string charset;                  // the header's CHARSET, where it gives one
    std::vector<LocatedFinding> findings;
    std::vector<OutputFile> outputs;  // the .OR1 or .TR1 the parser stage meant to write
    bool hasFindings = false;         // a finding that counts for the exit status, listed or not
    SeverityCounts severities;        // of every finding, listed or not
};
