// ofx-analyzer: the analysis of one OFX file, or of every OFX file of a
// directory, on the command line.

#include <cstdio>
#include <cstring>
#include <string>

#include "analysis/AnalyzeFile.h"
#include "cli/CommandLineView.h"

namespace {

constexpr int kExitClean = 0;
constexpr int kExitFindings = 1;
constexpr int kExitFailed = 2;
constexpr int kExitUsage = 64;

constexpr const char* kUsage =
    "Usage: ofx-analyzer FILE\n"
    "       ofx-analyzer --help | --version\n"
    "\n"
    "Checks the syntax of an OFX statement file, reads its securities, positions,\n"
    "transactions and payments, and runs the content checks over them. The report\n"
    "goes to standard output with CR LF line ends; messages go to standard error.\n"
    "\n"
    "Exit status: 0 no findings, 1 findings, 2 the file failed the parser or could\n"
    "not be read, 64 usage error.\n";

int UsageError(const char* problem) {
    std::fprintf(stderr, "ofx-analyzer: %s\n\n%s", problem, kUsage);
    return kExitUsage;
}

int ExitStatus(const RunOutcome& outcome) {
    switch (outcome.status) {
    case RunStatus::Completed:
        return outcome.findings ? kExitFindings : kExitClean;
    case RunStatus::FailedParse:
    case RunStatus::FailedRead:
    case RunStatus::OutOfMemory:
        break;
    }
    return kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return kExitClean;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("Tallora OFX Data Analyzer " OFX_ANALYZER_VERSION);
        return kExitClean;
    }
    if (argc != 2) {
        return UsageError(argc < 2 ? "no file named" : "too many arguments");
    }
    if (argv[1][0] == '-' && argv[1][1] == '-') {
        return UsageError("unknown option");
    }
    std::string fileName = argv[1];
    std::string reportText;
    CommandLineView view(stdout, stderr);
    return ExitStatus(AnalyzeFile(fileName, reportText, view));
}
