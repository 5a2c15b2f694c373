// ofx-analyzer: the analysis of one OFX file, or of every OFX file of a
// directory, on the command line.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/AnalyzeDirectory.h"
#include "analysis/AnalyzeFile.h"
#include "analysis/InOrderJobs.h"
#include "cli/CommandLineView.h"
#include "cli/StandardOutput.h"
#include "io/Executor.h"
#include "io/ProcessGuard.h"
#include "parser/ParserSession.h"
#include "report/GnuReport.h"
#include "report/JsonReport.h"

namespace {

constexpr int kExitClean = 0;
constexpr int kExitFindings = 1;
constexpr int kExitFailed = 2;
constexpr int kExitUsage = 64;

// Every option, exit status, written file and parser error code; the manual
// page (docs/ofx-analyzer.1) says the same at more length.
constexpr const char* kUsage =
    "Usage: ofx-analyzer [OPTION]... FILE...\n"
    "       ofx-analyzer [OPTION]... --dir DIR\n"
    "       ofx-analyzer --help | --version\n"
    "\n"
    "Checks the syntax of an OFX statement file, reads its securities, positions,\n"
    "transactions and payments, and runs the content checks over them. The report\n"
    "goes to standard output with CR LF line ends; messages go to standard error.\n"
    "\n"
    "Options:\n"
    "  --dir DIR    analyse every *.ofx file of DIR (the extension in any case), in\n"
    "               the order of their names; standard output lists the files\n"
    "  --format=FORMAT\n"
    "               text (the default): the report; json: one JSON object per\n"
    "               file, a line each (JSON Lines), with every parser error and\n"
    "               finding and its line and column; gnu: one line per parser\n"
    "               error and finding, FILE:LINE:COLUMN: error: MESSAGE [CHECK]\n"
    "  -j N, --jobs=N\n"
    "               analyse N files at once (0: one per processor; default 1);\n"
    "               the output is the same as with one\n"
    "  -q, --quiet  in text, only findings and failures: no progress lines\n"
    "  --parser-output=DIR\n"
    "               write the .OR1 and .TR1 files into DIR instead of beside\n"
    "               each analysed file\n"
    "  -h, --help   show this text\n"
    "  --version    show the program's name and version\n"
    "  --           end of the options: every argument after it is a file\n"
    "With several FILEs each is analysed in turn; in text each report follows a\n"
    "line \"==> FILE <==\", and the exit status is the worst of them.\n"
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
    "      be read or a .OUT file could not be written; or standard output could\n"
    "      not be written\n"
    "  64  usage error\n"
    "\n"
    "Parser component errors in the report (severity E: the parse went on, F: it\n"
    "stopped; type M markup, S structure, D document, C character data,\n"
    "G generation; Error Location: the file's line and byte column, header\n"
    "included):\n"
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
    "  117 S  SGML element without a value, ended by an outer end tag\n"
    "  118 S  XML elements left open after the first, counted in one entry\n"
    "  201 G  regeneration given a token list that is not the parser's last\n"
    "  202 G  regeneration given a mode other than 0\n"
    "The parser component is looked for in the program's folder, then in\n"
    "../lib/ofx-analyzer/ from there; without it the report says \"ERROR -- Parser\n"
    "Unable To Load\".\n";

int UsageError(const std::string& problem) {
    std::fprintf(stderr, "ofx-analyzer: %s\n\n%s", problem.c_str(), kUsage);
    return kExitUsage;
}

int ExitStatus(const RunOutcome& outcome) {
    switch (outcome.status) {
    case RunStatus::Completed:
        return outcome.findings ? kExitFindings : kExitClean;
    case RunStatus::FailedParse:
    case RunStatus::FailedRead:
    case RunStatus::OutOfMemory:
    case RunStatus::Cancelled:
        break;
    }
    return kExitFailed;
}

int ExitStatus(const DirectoryOutcome& outcome) {
    for (const std::string& path : outcome.unreadableFiles) {
        std::fprintf(stderr, "ofx-analyzer: could not read %s\n", path.c_str());
    }
    for (const std::string& path : outcome.unwrittenReports) {
        std::fprintf(stderr, "ofx-analyzer: could not write %s\n", path.c_str());
    }
    if (!outcome.searched) {
        std::fputs("ofx-analyzer: the directory could not be searched\n", stderr);
    }
    if (!outcome.searched || outcome.AnyUnreadable() || outcome.outOfMemory ||
        !outcome.unwrittenReports.empty()) {
        return kExitFailed;
    }
    return outcome.AnyReport() ? kExitFindings : kExitClean;
}

enum class Format { Text, Json, Gnu };

struct Options {
    Format format = Format::Text;
    unsigned jobs = 1;
    bool quiet = false;
    bool help = false;
    bool version = false;
    std::string parserOutput;
    std::optional<std::string> directory;
    std::vector<std::string> files;
};

// The option's value: after "=" in the same argument, or the next argument.
bool TakeValue(std::string_view argument, std::string_view name, int& at, int argc, char** argv,
               std::string& value, std::string& problem) {
    if (argument.size() > name.size() && argument[name.size()] == '=') {
        value = argument.substr(name.size() + 1);
        return true;
    }
    if (at + 1 >= argc) {
        problem = std::string(name) + " takes a value";
        return false;
    }
    value = argv[++at];
    return true;
}

bool IsOption(std::string_view argument, std::string_view name) {
    return argument == name || (argument.size() > name.size() && argument.substr(0, name.size()) == name &&
                                argument[name.size()] == '=');
}

// Reads the arguments as GNU programs do: options anywhere, "--" ends them.
bool ParseArguments(int argc, char** argv, Options& options, std::string& problem) {
    bool optionsEnd = false;
    for (int at = 1; at < argc; ++at) {
        const std::string_view argument = argv[at];
        if (optionsEnd || argument.empty() || argument[0] != '-' || argument == "-") {
            options.files.emplace_back(argument);
            continue;
        }
        std::string value;
        if (argument == "--") {
            optionsEnd = true;
        } else if (argument == "-h" || argument == "--help") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "-q" || argument == "--quiet") {
            options.quiet = true;
        } else if (IsOption(argument, "--dir")) {
            if (!TakeValue(argument, "--dir", at, argc, argv, value, problem)) {
                problem = "--dir takes one directory";
                return false;
            }
            if (options.directory) {
                problem = "--dir takes one directory";
                return false;
            }
            options.directory = value;
        } else if (IsOption(argument, "--format")) {
            if (!TakeValue(argument, "--format", at, argc, argv, value, problem)) {
                return false;
            }
            if (value == "text") {
                options.format = Format::Text;
            } else if (value == "json") {
                options.format = Format::Json;
            } else if (value == "gnu") {
                options.format = Format::Gnu;
            } else {
                problem = "unknown format \"" + value + "\" (text, json or gnu)";
                return false;
            }
        } else if (IsOption(argument, "--jobs") || argument.substr(0, 2) == "-j") {
            if (argument.substr(0, 2) == "-j" && argument.size() > 2) {
                value = argument.substr(2);
            } else if (!TakeValue(argument, argument.substr(0, 2) == "-j" ? "-j" : "--jobs", at, argc, argv, value,
                                  problem)) {
                return false;
            }
            char* end = nullptr;
            errno = 0;
            const unsigned long jobs = std::strtoul(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || errno != 0 || jobs > 1024 || value[0] == '-') {
                problem = "--jobs takes a number of files from 0 (one per processor) to 1024";
                return false;
            }
            options.jobs = jobs == 0 ? ProcessorsAvailable() : static_cast<unsigned>(jobs);
        } else if (IsOption(argument, "--parser-output")) {
            if (!TakeValue(argument, "--parser-output", at, argc, argv, value, problem)) {
                return false;
            }
            if (value.empty()) {
                problem = "--parser-output takes a directory";
                return false;
            }
            options.parserOutput = value;
        } else {
            problem = "unknown option " + std::string(argument);
            return false;
        }
    }
    return true;
}

// The run's window when its output is not the report as it grows: messages
// are kept, in order, for the file's turn to be written.
class KeptMessagesView : public AnalysisView {
public:
    void ReportAppended(std::string_view) override {}
    void ShowMessage(const std::string& text) override { messages.push_back(text); }

    std::vector<std::string> messages;
};

struct FileResult {
    RunOutcome outcome;
    std::string report;
    std::vector<std::string> messages;
    FileFindings findings;
};

// One file's findings in the format asked for other than text.
std::string FindingsOutput(Format format, const FileFindings& findings) {
    return format == Format::Json ? JsonReport(findings) : GnuReport(findings);
}

void WriteFileOutput(const Options& options, std::size_t fileCount, const std::string& path,
                     const FileResult& result, bool first) {
    if (options.format != Format::Text) {
        WriteAndFlush(stdout, FindingsOutput(options.format, result.findings));
    } else {
        if (fileCount > 1) {
            WriteAndFlush(stdout, (first ? "" : "\r\n") + ("==> " + path + " <==\r\n"));
        }
        WriteAndFlush(stdout, result.report);
    }
    for (const std::string& message : result.messages) {
        WriteAndFlush(stderr, message + "\n");
    }
}

// Whether the run analyses one file at a time, leaving processors free for
// the work of one file.
bool OneAtATime(const Options& options) {
    return options.jobs == 1 || (!options.directory && options.files.size() == 1);
}

// Every named file in turn (on up to options.jobs threads), each file's
// output written in the order of the names; the worst status of them.
int AnalyzeFiles(const Options& options, const ParserStage& parse, Executor& executor) {
    int worst = kExitClean;
    const bool collect = options.format != Format::Text;
    RunInOrder<FileResult>(
        &executor, options.files.size(), options.jobs,
        [&](std::size_t index) {
            FileResult result;
            std::string fileName = options.files[index];
            KeptMessagesView view;
            FileRunOptions runOptions;
            runOptions.collect = collect ? &result.findings : nullptr;
            runOptions.quiet = options.quiet;
            runOptions.executor = &executor;
            // Jobs at once keep the processors busy already.
            if (!OneAtATime(options)) {
                runOptions.analyseAheadFrom = UINT64_MAX;
            }
            result.outcome = AnalyzeFile(fileName, result.report, view, parse, runOptions);
            result.messages = std::move(view.messages);
            return result;
        },
        [&](std::size_t index, FileResult& result) {
            WriteFileOutput(options, options.files.size(), options.files[index], result, index == 0);
            worst = std::max(worst, ExitStatus(result.outcome));
        });
    return worst;
}

// The directory run; in json and gnu its findings go to standard output
// instead of the list of files.
int AnalyzeDirectoryFiles(const Options& options, const ParserStage& parse, Executor& executor) {
    std::string fileName = *options.directory;
    std::string reportText;
    DirectoryOptions directoryOptions;
    directoryOptions.jobs = options.jobs;
    directoryOptions.executor = &executor;
    if (options.format != Format::Text) {
        directoryOptions.findings = [&options](FileFindings& findings) {
            WriteAndFlush(stdout, FindingsOutput(options.format, findings));
        };
    }
    if (options.format == Format::Text && !options.quiet) {
        CommandLineView view(stdout, stderr);
        return ExitStatus(AnalyzeDirectory(fileName, reportText, view, parse, directoryOptions));
    }
    KeptMessagesView view;
    const int status = ExitStatus(AnalyzeDirectory(fileName, reportText, view, parse, directoryOptions));
    if (!options.quiet) {
        for (const std::string& message : view.messages) {
            std::fprintf(stderr, "%s\n", message.c_str());
        }
    }
    return status;
}

int Run(const Options& options) {
    // The program's one pool of threads: as many as the processors the
    // process may use, or the jobs asked for when more. Each worker, as this
    // thread, keeps the parser's library loaded for all its files.
    const ParserLibraryHold hold;
    Executor executor(std::max(options.jobs, ProcessorsAvailable()), [](const std::function<void()>& loop) {
        const ParserLibraryHold workerHold;
        loop();
    });
    const ParserStage parse = ParserStageInto(options.parserOutput, &executor);
    if (options.directory) {
        return AnalyzeDirectoryFiles(options, parse, executor);
    }
    if (options.files.size() == 1 && options.format == Format::Text && !options.quiet) {
        // The report as it grows, message boxes between its lines.
        std::string fileName = options.files[0];
        std::string reportText;
        CommandLineView view(stdout, stderr);
        FileRunOptions runOptions;
        runOptions.executor = &executor;
        return ExitStatus(AnalyzeFile(fileName, reportText, view, parse, runOptions));
    }
    return AnalyzeFiles(options, parse, executor);
}

// Standard output that could not be written makes the run a failure, as a
// full disk would; a closed pipe ends the program by its signal before.
int FinishOutput(int status) {
    if (const int error = StandardOutputError(); error != 0) {
        std::fprintf(stderr, "ofx-analyzer: write error: %s\n", std::strerror(error));
        return kExitFailed;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    PrepareProcess();
    Options options;
    std::string problem;
    if (!ParseArguments(argc, argv, options, problem)) {
        return UsageError(problem);
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return FinishOutput(kExitClean);
    }
    if (options.version) {
        std::puts("Tallora OFX Data Analyzer " OFX_ANALYZER_VERSION);
        return FinishOutput(kExitClean);
    }
    if (options.directory) {
        if (!options.files.empty()) {
            return UsageError("--dir takes no file besides its directory");
        }
        if (options.directory->empty()) {
            return UsageError("--dir takes a directory name; an empty one names none");
        }
    } else if (options.files.empty()) {
        return UsageError("no file named");
    }
    return FinishOutput(Run(options));
}
