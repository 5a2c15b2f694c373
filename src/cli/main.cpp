// ofx-analyzer: the analysis of one OFX file, or of every OFX file of a
// directory, on the command line.

#include <cstdio>
#include <cstring>
#include <string>

#include "analysis/AnalyzeDirectory.h"
#include "analysis/AnalyzeFile.h"
#include "cli/CommandLineView.h"

namespace {

constexpr int kExitClean = 0;
constexpr int kExitFindings = 1;
constexpr int kExitFailed = 2;
constexpr int kExitUsage = 64;

constexpr const char* kUsage =
    "Usage: ofx-analyzer FILE\n"
    "       ofx-analyzer --dir DIR\n"
    "       ofx-analyzer --help | --version\n"
    "\n"
    "Checks the syntax of an OFX statement file, reads its securities, positions,\n"
    "transactions and payments, and runs the content checks over them. The report\n"
    "goes to standard output with CR LF line ends; messages go to standard error.\n"
    "\n"
    "With --dir, every *.ofx file of DIR is analysed and each file's findings are\n"
    "written to a .OUT file beside it; standard output lists the files.\n"
    "\n"
    "Exit status: 0 no findings, 1 findings, 2 the file failed the parser or could\n"
    "not be read (with --dir: the directory could not be searched, a file could not\n"
    "be read or a .OUT file could not be written), 64 usage error.\n";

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

int ExitStatus(const DirectoryOutcome& outcome) {
    for (const std::string& path : outcome.unwrittenReports) {
        std::fprintf(stderr, "ofx-analyzer: could not write %s\n", path.c_str());
    }
    if (!outcome.searched) {
        std::fputs("ofx-analyzer: the directory could not be searched\n", stderr);
    }
    if (!outcome.searched || outcome.anyUnreadable || outcome.outOfMemory ||
        !outcome.unwrittenReports.empty()) {
        return kExitFailed;
    }
    return outcome.anyReport ? kExitFindings : kExitClean;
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
    if (argc >= 2 && std::strcmp(argv[1], "--dir") == 0) {
        if (argc != 3) {
            return UsageError("--dir takes one directory");
        }
        std::string fileName = argv[2];
        std::string reportText;
        CommandLineView view(stdout, stderr);
        return ExitStatus(AnalyzeDirectory(fileName, reportText, view));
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
