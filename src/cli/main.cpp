// ofx-analyzer: the analysis of one OFX file, or of every OFX file of a
// directory, on the command line.

#include <cstdio>
#include <cstring>
#include <string>

#include "analysis/AnalyzeDirectory.h"
#include "analysis/AnalyzeFile.h"
#include "cli/CommandLineView.h"
#include "io/ProcessGuard.h"

namespace {

constexpr int kExitClean = 0;
constexpr int kExitFindings = 1;
constexpr int kExitFailed = 2;
constexpr int kExitUsage = 64;

// Every option, exit status, written file and parser error code; the manual
// page (docs/ofx-analyzer.1) says the same at more length.
constexpr const char* kUsage =
    "Usage: ofx-analyzer FILE\n"
    "       ofx-analyzer --dir DIR\n"
    "       ofx-analyzer --help | --version\n"
    "\n"
    "Checks the syntax of an OFX statement file, reads its securities, positions,\n"
    "transactions and payments, and runs the content checks over them. The report\n"
    "goes to standard output with CR LF line ends; messages go to standard error.\n"
    "\n"
    "Options:\n"
    "  --dir DIR    analyse every *.ofx file of DIR (the extension in any case), in\n"
    "               the order of their names; standard output lists the files\n"
    "  --help       show this text\n"
    "  --version    show the program's name and version\n"
    "\n"
    "Files written beside each analysed file (NAME: its file name up to the first\n"
    "\".\", so a .OR1 or .TR1 file cannot itself be analysed):\n"
    "  NAME.OR1     the text as the parser component regenerated it, one tag a line\n"
    "  NAME.TR1     the parser component's errors, when it found any\n"
    "  NAME.OUT     with --dir, the report of a file with findings (NAME here: the\n"
    "               file name without \".ofx\"), replacing an older one; a clean\n"
    "               file gets none and an older one is left as it was\n"
    "\n"
    "Exit status:\n"
    "  0   no findings\n"
    "  1   findings\n"
    "  2   the file failed the parser stage or could not be read, or memory ran\n"
    "      out; with --dir: the directory could not be searched, a file could not\n"
    "      be read or a .OUT file could not be written\n"
    "  64  usage error\n"
    "\n"
    "Parser component errors in the report (severity E: the parse went on, F: it\n"
    "stopped; type M markup, S structure, D document, C character data,\n"
    "G generation):\n"
    "  101 M  \"<\" does not begin a well-formed tag\n"
    "  102 M  tag name is not an OFX name\n"
    "  103 S  end tag does not close the innermost open aggregate\n"
    "  104 S  end tag closes no open aggregate\n"
    "  105 S  aggregates still open at the end of the text\n"
    "  106 D  text outside the root aggregate\n"
    "  107 D  no root aggregate\n"
    "  108 D  a second root aggregate\n"
    "  109 S  XML element without its end tag\n"
    "  110 C  XML \"&\" that begins no predefined or numeric entity\n"
    "  111 D  XML without the OFX processing instruction before the root\n"
    "  112 D  XML declaration not at the start of the text\n"
    "  113 D  text inside an aggregate that is no element's value\n"
    "  114 S  nesting deeper than 128 aggregates (severity F)\n"
    "  115 M  tag name longer than 1024 bytes (severity F)\n"
    "  116 C  element value longer than 1048576 bytes (severity F)\n"
    "  201 G  regeneration given a token list that is not the parser's last\n"
    "  202 G  regeneration given a mode other than 0\n"
    "The parser component is looked for in the program's folder, then in\n"
    "../lib/ofx-analyzer/ from there; without it the report says \"ERROR -- Parser\n"
    "Unable To Load\".\n";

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
    PrepareProcess();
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
