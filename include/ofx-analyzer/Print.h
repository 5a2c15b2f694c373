#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ofx-analyzer/Export.h"
#include "ofx-analyzer/Result.h"

// A file's Result in the forms programs read, as the command line prints
// them. Texts are read as UTF-8, or by the file's CHARSET when the Result
// holds them as the file has them (Result::textsAsInFile); the parser
// stage's report is always the file's bytes.

namespace ofxanalyzer {

// One file's Result as one line of JSON (an object, then "\n"): one line
// per file (JSON Lines), with the program's version and the schema number.
OFX_ANALYZER_API std::string JsonLine(const Result& result);

// How GnuLines writes.
struct GnuStyle {
    bool color = false;  // severity words and places coloured as compilers colour them
};

// One file's Result as compilers write diagnostics, one line each:
// "FILE:LINE:COLUMN: error: MESSAGE [CHECK]", its notes after each finding,
// in the order of the file.
OFX_ANALYZER_API std::string GnuLines(const Result& result, const GnuStyle& style = {});

// The Results of a run as one SARIF 2.1.0 log, files added in the run's
// order, the log written at its end.
class OFX_ANALYZER_API SarifLog {
public:
    SarifLog();
    ~SarifLog();
    SarifLog(const SarifLog&) = delete;
    SarifLog& operator=(const SarifLog&) = delete;

    void Add(const Result& result);
    // The whole log, one JSON document and "\n".
    std::string Finish() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// A file name as one line on a terminal, as the printers name files: its
// control characters written as escapes ("\n", "\r", "\t", "\x1b"), its
// other bytes as they are.
OFX_ANALYZER_API std::string PrintableName(std::string_view name);

}  // namespace ofxanalyzer
