#include "parser/ParseAndReport.h"

#include "parser/ParserOutputNames.h"
#include "parser/ParserSession.h"
#include "parser/RunParser.h"

namespace {

constexpr const char* kFilenameInvalid = "Filename Invalid In Parse Routine\r\n\r\n";
constexpr const char* kWouldOverwriteSource =
    "ERROR -- Parser Output Would Overwrite The Source File (a .OR1 or .TR1 file cannot be parsed)\r\n\r\n";
constexpr const char* kUnableToLoad = "ERROR -- Parser Unable To Load\r\n\r\n";
constexpr const char* kUnknownFailure =
    "ERROR -- File not found, File empty, Out of Memory, or Unknown Parse Failure\r\n\r\n";
constexpr const char* kNoParseErrors = "No Parse Errors\r\n\r\n";

// Releases the parser however the call ends.
class LoadedParserScope {
public:
    LoadedParserScope() = default;
    LoadedParserScope(const LoadedParserScope&) = delete;
    LoadedParserScope& operator=(const LoadedParserScope&) = delete;
    ~LoadedParserScope() { ReleaseParser(); }
};

}  // namespace

bool ParseAndReport(const std::string& path, std::string& report) {
    const std::string base = ParserOutputBase(path);
    if (base.empty()) {
        report += kFilenameInvalid;
        return false;
    }
    const std::string or1Name = base + ".OR1";
    const std::string tr1Name = base + ".TR1";
    if (OutputWouldOverwriteSource(path, or1Name) || OutputWouldOverwriteSource(path, tr1Name)) {
        report += kWouldOverwriteSource;
        return false;
    }
    if (FAILED(CreateParser())) {
        report += kUnableToLoad;
        return false;
    }
    const LoadedParserScope loaded;
    OwnedText errorText;
    const HRESULT result = RunParser(path, or1Name, tr1Name, errorText);
    if (errorText) {
        report += errorText.get();
        return false;
    }
    if (FAILED(result)) {
        report += kUnknownFailure;
        return false;
    }
    report += kNoParseErrors;
    return true;
}
