// ofx-analyzer: the analysis of one OFX file, or of every OFX file of a
// directory, on the command line.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "cli/CommandLineView.h"
#include "cli/Options.h"
#include "cli/StandardOutput.h"
#include "cli/StreamInput.h"
#include "cli/Terminal.h"
#include "ofx-analyzer/Print.h"
#include "ofx-analyzer/Run.h"

namespace {

namespace fs = std::filesystem;
using ofxanalyzer::PrintableName;

constexpr int kExitClean = 0;
constexpr int kExitFindings = 1;
constexpr int kExitFailed = 2;
constexpr int kExitUsage = 64;

// The message boxes of a run, which the findings' formats say otherwise.
constexpr std::string_view kCompletedFile = "Completed Analyzing File.";
constexpr std::string_view kFailedParse = "File Failed Parse.";
constexpr std::string_view kCompletedDirectory = "Completed Analyzing Directory.";
// The parser stage's line for an output it could not write.
constexpr std::string_view kUnwritableLine = "ERROR -- Parser Output Could Not Be Written: ";

int UsageError(const std::string& problem) {
    std::fprintf(stderr, "ofx-analyzer: %s\nTry 'ofx-analyzer --help' for more information.\n", problem.c_str());
    return kExitUsage;
}

int ExitStatus(const ofxanalyzer::Result& result) {
    if (result.status != ofxanalyzer::Status::Completed) {
        return kExitFailed;
    }
    return result.hasFindings ? kExitFindings : kExitClean;
}

// One input of the run: the name it is shown by and the path its stages read.
struct Input {
    std::string shown;
    std::string source;
    bool stream = false;
    bool standardInput = false;
    // Where its .OR1 and .TR1 go (empty: nowhere), and, when a file before
    // it has that name already, which file.
    std::string outputBase;
    std::string wouldBe;  // the base it would have had
    std::string ownerOfBase;
};

Input InputOf(const std::string& shown, const std::string& source) {
    Input input;
    input.shown = shown;
    input.source = source;
    return input;
}

// Where the parser stage's outputs of a file named name go.
std::string PlannedBase(const Options& options, const std::string& name) {
    std::string base = ofxanalyzer::ParserOutputBase(name);
    if (base.empty() || options.parserOutput.empty()) {
        return base;
    }
    const fs::path folder(options.parserOutput);
    if (!options.keepPaths) {
        return (folder / fs::path(base).filename()).string();
    }
    // The file's folder below the output folder: its relative path as given,
    // or, for an absolute path or one that climbs out, its absolute one.
    fs::path relative = fs::path(base).lexically_normal();
    const bool climbs =
        std::any_of(relative.begin(), relative.end(), [](const fs::path& part) { return part == ".."; });
    if (relative.is_absolute() || climbs) {
        std::error_code error;
        relative = fs::absolute(base, error).lexically_normal().relative_path();
    }
    const fs::path target = folder / relative;
    std::error_code error;
    fs::create_directories(target.parent_path(), error);  // a folder not made leaves the output unwritten, and said
    return target.string();
}

// Gives each input its output base; a later input whose outputs would take
// an earlier one's names writes none. bases: the base of each input that
// writes outputs, by the path its stages read.
void PlanOutputs(const Options& options, std::vector<Input>& inputs,
                 std::unordered_map<std::string, std::string>& bases) {
    std::unordered_map<std::string, const Input*> owners;
    std::error_code noFolder;
    const fs::path current = fs::current_path(noFolder);  // once, not for every input
    for (Input& input : inputs) {
        if (options.noParserOutput || (input.standardInput && !options.stdinFilename) ||
            (input.stream && !input.standardInput &&
             (input.shown.starts_with("/dev/") || input.shown.starts_with("/proc/")))) {
            continue;
        }
        const std::string& name = input.shown;
        const std::string base = PlannedBase(options, name);
        if (base.empty()) {
            continue;
        }
        std::error_code error;
        const std::string key = (current / base).lexically_normal().string();
        const auto [owner, first] = owners.emplace(key, &input);
        // A file named twice writes the same outputs again: nothing is lost.
        if (first || (!input.stream && fs::equivalent(owner->second->source, input.source, error))) {
            input.outputBase = base;
        } else {
            input.wouldBe = base;
            input.ownerOfBase = owner->second->shown;
        }
    }
    for (const Input& input : inputs) {
        if (!input.outputBase.empty()) {
            bases.emplace(input.source, input.outputBase);
        }
    }
}

// Why an output could not be written, as far as its folder tells.
std::string WhyNotWritten(const std::string& name) {
    const fs::path folder = fs::path(name).parent_path();
    const std::string path = folder.empty() ? "." : folder.string();
    if (::access(path.c_str(), W_OK | X_OK) != 0) {
        return std::strerror(errno);
    }
    return "the write failed";
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What the run gives beyond the stages' own: the shown name, why a file
// could not be read, and which outputs were meant and written. traced: the
// parser stage found errors, so that its .TR1 was meant.
void CompleteFindings(const Input& input, ofxanalyzer::Result& findings, bool traced) {
    findings.path = input.shown;
    if (findings.status == ofxanalyzer::Status::FailedParse || findings.status == ofxanalyzer::Status::FailedRead) {
        std::string problem = ReadProblem(input.source);
        if (!problem.empty()) {
            findings.status = ofxanalyzer::Status::FailedRead;
            findings.readOutcome = "unreadable";
            findings.readReason = std::move(problem);
        }
    }
    const std::string& base = input.outputBase.empty() ? input.wouldBe : input.outputBase;
    if (base.empty()) {
        return;
    }
    std::string meant;
    if (findings.parserOutcome == "passed") {
        meant = base + ".OR1";
    } else if (findings.parserOutcome == "failed" && traced) {
        meant = base + ".TR1";
    }
    if (!input.ownerOfBase.empty()) {
        if (!meant.empty()) {
            findings.outputs.push_back({meant, false, "already the output of " + input.ownerOfBase});
        }
        return;
    }
    std::vector<std::string> unwritten;
    for (std::size_t at = findings.parserReport.find(kUnwritableLine); at != std::string::npos;
         at = findings.parserReport.find(kUnwritableLine, at + 1)) {
        const std::size_t begin = at + kUnwritableLine.size();
        unwritten.push_back(findings.parserReport.substr(begin, findings.parserReport.find('\r', begin) - begin));
    }
    if (!meant.empty() && std::find(unwritten.begin(), unwritten.end(), meant) == unwritten.end()) {
        findings.outputs.push_back({meant, true, {}});
    }
    for (const std::string& name : unwritten) {
        findings.outputs.push_back({name, false, WhyNotWritten(name)});
    }
}

void CompleteFindings(const Input& input, ofxanalyzer::Result& findings) {
    CompleteFindings(input, findings, !findings.parserErrors.empty());
}

// A text run makes no list of its findings (the report is the form asked
// for, and a plain run builds no message it does not print): what the rest
// of the run needs is read from its status and its report.
void CompleteFromReport(const Input& input, ofxanalyzer::Result& findings) {
    const std::string_view report = findings.report;
    findings.parserOutcome = findings.status == ofxanalyzer::Status::FailedParse ? "failed" : "passed";
    // Only the lines of this file's own outputs, each at a line's start, so
    // that a value in the report cannot pass for one.
    const std::string& base = input.outputBase;
    for (const std::string& name : {base + ".OR1", base + ".TR1"}) {
        const std::string line = std::string(kUnwritableLine) + name + "\r\n";
        const std::size_t at = base.empty() ? std::string_view::npos : report.find(line);
        if (at != std::string_view::npos && (at == 0 || report[at - 1] == '\n')) {
            findings.parserReport.append(line);
        }
    }
    CompleteFindings(input, findings, report.find("\r\nError Code    = ") != std::string_view::npos);
}

// The counts of the summary line.
struct Tally {
    std::size_t files = 0;
    std::size_t withFindings = 0;
    std::size_t errors = 0;
    std::size_t warnings = 0;
    std::size_t notes = 0;
    std::size_t failed = 0;
    std::size_t leftOut = 0;

    // anyFinding: the file has findings, whether or not they were listed.
    void Count(const ofxanalyzer::Result& findings, bool anyFinding) {
        ++files;
        if (findings.status != ofxanalyzer::Status::Completed) {
            ++failed;
        }
        withFindings += anyFinding ? 1 : 0;
        errors += findings.severities.errors;
        warnings += findings.severities.warnings;
        notes += findings.severities.notes;
    }

    // "3 files, 2 with findings (5 errors, 1 warning), 1 failed".
    std::string Line() const {
        const auto counted = [](std::size_t count, const char* one, const char* many) {
            return Grouped(count) + " " + (count == 1 ? one : many);
        };
        std::string line = counted(files, "file", "files") + ", " + Grouped(withFindings) + " with findings";
        std::vector<std::string> kinds;
        if (errors != 0) {
            kinds.push_back(counted(errors, "error", "errors"));
        }
        if (warnings != 0) {
            kinds.push_back(counted(warnings, "warning", "warnings"));
        }
        if (notes != 0) {
            kinds.push_back(counted(notes, "note", "notes"));
        }
        for (std::size_t index = 0; index < kinds.size(); ++index) {
            line += (index == 0 ? " (" : ", ") + kinds[index];
        }
        line += kinds.empty() ? "" : ")";
        if (failed != 0) {
            line += ", " + Grouped(failed) + " failed";
        }
        if (leftOut != 0) {
            line += ", " + Grouped(leftOut) + " left out";
        }
        return line;
    }
};

// Everything the run writes besides the stages' work: the formats' output,
// messages naming their files, the status, the summary.
class RunOutput {
public:
    RunOutput(const Options& options, bool progress) : m_options(options), m_messages(progress) {
        m_gnu.color = options.format == Format::Gnu && UseColor(options.color, STDOUT_FILENO);
    }

    Messages& Say() { return m_messages; }

    // A message of the run about the file shown as name; the message boxes
    // only where the report is text and the run not quiet.
    void Message(const std::string& name, const std::string& text) {
        const bool completed = text == kCompletedFile || text == kCompletedDirectory;
        if ((completed || text == kFailedParse) && m_options.format != Format::Text) {
            return;
        }
        if (completed && m_options.quiet) {
            return;
        }
        m_messages.Say(PrintableName(name) + ": " + text);
    }

    // One file's findings, completed: written in the format asked, its
    // failures said; the worst status so far.
    void File(const Input& input, const ofxanalyzer::Result& findings, bool anyFinding) {
        m_tally.Count(findings, anyFinding);
        switch (m_options.format) {
        case Format::Json: WriteAndFlush(stdout, ofxanalyzer::JsonLine(findings)); break;
        case Format::Gnu: WriteAndFlush(stdout, ofxanalyzer::GnuLines(findings, m_gnu)); break;
        case Format::Sarif: m_sarif.Add(findings); break;
        case Format::Text: break;
        }
        for (const ofxanalyzer::OutputFile& output : findings.outputs) {
            if (!output.written) {
                m_worst = std::max(m_worst, kExitFailed);
                if (m_options.format == Format::Text) {
                    m_messages.Say(PrintableName(input.shown) + ": " + PrintableName(FileNameOf(output.name)) +
                                   " was not written: " + output.reason);
                }
            }
        }
        if (m_options.format == Format::Text && findings.status == ofxanalyzer::Status::FailedRead &&
            !findings.readReason.empty()) {
            m_messages.Say(PrintableName(input.shown) + ": cannot read: " + findings.readReason);
        }
    }

    void Status(int status) { m_worst = std::max(m_worst, status); }
    Tally& Counts() { return m_tally; }

    // Ends the run: the SARIF log, the summary of a run that had files to
    // analyse; the run's status.
    int Finish(bool summary = true) {
        m_messages.ClearProgress();
        if (m_options.format == Format::Sarif) {
            WriteAndFlush(stdout, m_sarif.Finish());
        }
        if (!m_options.quiet && summary) {
            WriteAndFlush(stderr, m_tally.Line() + "\n");
        }
        return m_worst;
    }

private:
    const Options& m_options;
    Messages m_messages;
    ofxanalyzer::GnuStyle m_gnu;
    ofxanalyzer::SarifLog m_sarif;
    Tally m_tally;
    int m_worst = kExitClean;
};

// The directory run's window for the command line: the list of files on
// standard output in text unless quiet, progress and messages on standard error.
class DirectoryView : public ofxanalyzer::RunObserver {
public:
    DirectoryView(RunOutput& output, const std::string& directory, bool listFiles)
        : m_output(output), m_directory(directory), m_list(listFiles) {}

    void ReportAppended(std::string_view text) override {
        if (m_list) {
            m_output.Say().ClearProgress();
            WriteAndFlush(stdout, text);
        }
    }
    void ShowMessage(const std::string& text) override { m_output.Message(m_directory, text); }
    void Progress(const ofxanalyzer::RunProgress& progress) override {
        if (progress.stage == ofxanalyzer::RunStage::Files) {
            m_output.Say().Progress(std::min(progress.done + 1, progress.total), progress.total);
        }
    }

private:
    RunOutput& m_output;
    std::string m_directory;
    bool m_list;
};

// What each file's run does, as the options ask; outputBase gives each
// file's planned parser outputs (none for a file not planned).
ofxanalyzer::RunOptions RunOptionsOf(const Options& options, ofxanalyzer::ThreadPool& pool,
                                     const std::unordered_map<std::string, std::string>& bases) {
    ofxanalyzer::RunOptions run;
    if (options.filtered) {
        run.analysis.select = options.select;
        run.analysis.ignore = options.ignore;
    }
    run.analysis.validate = options.validate;
    if (options.noParserOutput) {
        run.parserOutputs = ofxanalyzer::ParserOutputs::None;
    } else {
        run.outputBase = [&bases](const std::string& path) {
            const auto found = bases.find(path);
            return found != bases.end() ? found->second : std::string();
        };
    }
    run.quiet = options.quiet;
    // Text lists no findings; the printers decode the texts themselves.
    run.placeFindings = options.format != Format::Text;
    run.textsAsInFile = true;
    run.jobs = options.jobs;
    run.pool = &pool;
    return run;
}

// Every named file in turn (on up to options.jobs threads), each file's
// output written in the order of the names.
void AnalyzeFiles(const Options& options, const std::vector<Input>& inputs, const ofxanalyzer::RunOptions& run,
                  RunOutput& output) {
    const bool streaming = inputs.size() == 1 && options.format == Format::Text && !options.quiet;
    if (streaming) {
        // The report as it grows, message boxes between its lines.
        CommandLineView view(stdout, [&](const std::string& message) { output.Message(inputs[0].shown, message); });
        ofxanalyzer::Result result = ofxanalyzer::RunFile(inputs[0].source, view, run);
        CompleteFromReport(inputs[0], result);
        output.File(inputs[0], result, result.hasFindings);
        output.Status(ExitStatus(result));
        return;
    }
    std::vector<std::string> paths;
    paths.reserve(inputs.size());
    for (const Input& input : inputs) {
        paths.push_back(input.source);
    }
    ofxanalyzer::RunFiles(
        paths, run, [&](std::size_t index, ofxanalyzer::Result& result, std::vector<std::string>& messages) {
            const Input& input = inputs[index];
            if (inputs.size() > 1) {
                output.Say().Progress(index + 1, inputs.size());
            }
            if (options.format == Format::Text) {
                CompleteFromReport(input, result);
            } else {
                CompleteFindings(input, result);
            }
            if (options.format == Format::Text) {
                output.Say().ClearProgress();
                if (inputs.size() > 1) {
                    WriteAndFlush(stdout,
                                  (index == 0 ? "" : "\r\n") + ("==> " + PrintableName(input.shown) + " <==\r\n"));
                }
                WriteAndFlush(stdout, result.report);
            }
            for (const std::string& message : messages) {
                output.Message(input.shown, message);
            }
            output.File(input, result, result.hasFindings);
            output.Status(ExitStatus(result));
        });
}

// The directory run over the files listed; in json, gnu and sarif its
// findings go to standard output instead of the list of files.
// listed: takes the run's listing and plans its inputs before the first
// file, false when there is nothing to analyse.
bool AnalyzeDirectoryFiles(const Options& options, const std::string& directory,
                           const std::function<bool(const ofxanalyzer::DirectoryListing&)>& listed,
                           std::vector<Input>& inputs, ofxanalyzer::RunOptions run, RunOutput& output) {
    // Only the inputs that differ from the fallback below: a run writing no
    // parser output looks up none.
    std::unordered_map<std::string, const Input*> bySource;
    bool taken = false;
    run.listing.recursive = options.recursive;
    run.listing.follow = options.follow;
    run.listing.include = options.include;
    run.listed = [&](const ofxanalyzer::DirectoryListing& listing) {
        taken = listed(listing);
        for (const Input& input : inputs) {
            if (!input.outputBase.empty() || !input.wouldBe.empty() || input.shown != input.source) {
                bySource.emplace(input.source, &input);
            }
        }
        return taken;
    };
    // A file's parser outputs are named in the order of the sorted listing,
    // so files are analysed before it is sorted only when none is written.
    run.analyseWhileListing = options.noParserOutput;
    run.writeReports = !options.noReports;
    Input fallback;  // the file's input when it has no other, its room reused for the next
    const auto eachFile = [&](ofxanalyzer::Result& findings) {
        const auto found = bySource.find(findings.path);
        if (found == bySource.end()) {
            fallback.shown = findings.path;
            fallback.source = findings.path;
        }
        const Input& input = found != bySource.end() ? *found->second : fallback;
        CompleteFindings(input, findings);
        output.File(input, findings, findings.hasFindings);
    };
    DirectoryView view(output, *options.directory, options.format == Format::Text && !options.quiet);
    const ofxanalyzer::DirectoryResult outcome = ofxanalyzer::RunDirectory(directory, view, run, eachFile);
    // What ended the run before its end (memory, say), as a run that ended.
    if (!outcome.error.empty()) {
        output.Say().Say(PrintableName(*options.directory) + ": " + outcome.error);
    }
    if (!taken) {
        return false;
    }
    for (const std::string& path : outcome.unwrittenReports) {
        output.Say().Say(PrintableName(path) + ": could not be written");
    }
    // A file that failed the parser stage fails the run as a named one does.
    if (!outcome.unreadableFiles.empty() || outcome.outOfMemory || !outcome.unwrittenReports.empty() ||
        outcome.failedParse != 0 || !outcome.error.empty()) {
        output.Status(kExitFailed);
    }
    output.Status(outcome.withFindings != 0 ? kExitFindings : kExitClean);
    return true;
}

// The inputs of a directory run: its listing, each entry left out named.
bool TakeListing(const Options& options, const std::string& directory, const ofxanalyzer::DirectoryListing& listing,
                 RunOutput& output, std::vector<Input>& inputs) {
    const std::string shown = PrintableName(*options.directory);
    if (!listing.searched) {
        output.Say().Say(shown + ": cannot search: " + listing.reason);
        return false;
    }
    for (const ofxanalyzer::LeftOutEntry& entry : listing.leftOut) {
        output.Say().Say(PrintableName(directory + entry.name) + ": left out: " + entry.why);
    }
    output.Counts().leftOut = listing.leftOut.size();
    if (listing.names.empty()) {
        std::string kinds = "*.ofx";
        if (!options.include.empty()) {
            kinds.clear();
            for (const std::string& glob : options.include) {
                kinds += (kinds.empty() ? "" : " or ") + glob;
            }
        }
        output.Say().Say("no " + (options.include.empty() ? std::string(".ofx") : kinds) + " files in " + shown);
        return false;
    }
    // The inputs plan the parser outputs: a run that writes none needs no
    // input for each of its files, which the findings then name by path.
    if (options.noParserOutput) {
        return true;
    }
    inputs.reserve(listing.names.size());
    for (const std::string& name : listing.names) {
        inputs.push_back(InputOf(directory + name, directory + name));
    }
    return true;
}

// The named files, streams copied into memory first.
bool TakeInputs(const Options& options, std::vector<std::unique_ptr<StreamCopy>>& copies, RunOutput& output,
                std::vector<Input>& inputs) {
    for (const std::string& file : options.files) {
        Input input = InputOf(file, file);
        if (file == "-" || IsStream(file)) {
            auto copy = std::make_unique<StreamCopy>();
            std::string reason;
            const int descriptor = file == "-" ? STDIN_FILENO : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            const bool taken = descriptor >= 0 && copy->Take(descriptor, reason);
            if (descriptor < 0) {
                reason = std::strerror(errno);
            }
            if (descriptor > STDIN_FILENO) {
                ::close(descriptor);
            }
            if (!taken) {
                output.Say().Say(PrintableName(file) + ": cannot read: " + reason);
                return false;
            }
            input.shown = file == "-" ? options.stdinFilename.value_or("-") : file;
            input.source = copy->Path();
            input.stream = true;
            input.standardInput = file == "-";
            copies.push_back(std::move(copy));
        }
        inputs.push_back(std::move(input));
    }
    return true;
}

// The program's one pool of threads: as many as the processors the process
// may use, or the jobs asked for when more. Each worker keeps the parser's
// library loaded for all its files. Files analysed at once: the workers
// start now, while the folder is read or the inputs are taken.
void MakePool(const Options& options, bool many, std::optional<ofxanalyzer::ThreadPool>& pool) {
    pool.emplace(0);
    if (pool->Threads() < options.jobs) {
        pool.reset();
        pool.emplace(options.jobs);
    }
    if (many && options.jobs > 1) {
        pool->StartThreads(options.jobs);
    }
}

// The directory run; its inputs plan their outputs once the listing is
// taken, before the first file.
bool RunDirectoryOf(const Options& options, RunOutput& output) {
    std::optional<ofxanalyzer::ThreadPool> pool;
    MakePool(options, true, pool);
    std::vector<Input> inputs;
    // The inputs that write parser outputs; the others are not looked up.
    // Read only while the jobs run.
    std::unordered_map<std::string, std::string> bases;
    std::string directory = *options.directory;
    if (directory.back() != '/') {
        directory += '/';
    }
    const auto listed = [&](const ofxanalyzer::DirectoryListing& listing) {
        if (!TakeListing(options, directory, listing, output, inputs)) {
            return false;
        }
        PlanOutputs(options, inputs, bases);
        return true;
    };
    return AnalyzeDirectoryFiles(options, directory, listed, inputs, RunOptionsOf(options, *pool, bases), output);
}

// The named files through the library's runs, streams copied into memory
// first.
bool RunNamedFiles(const Options& options, RunOutput& output) {
    std::optional<ofxanalyzer::ThreadPool> pool;
    MakePool(options, options.files.size() > 1, pool);
    std::vector<Input> inputs;
    std::vector<std::unique_ptr<StreamCopy>> copies;
    if (!TakeInputs(options, copies, output, inputs)) {
        return false;
    }
    // The inputs that write parser outputs; the others are not looked up.
    std::unordered_map<std::string, std::string> bases;
    PlanOutputs(options, inputs, bases);
    AnalyzeFiles(options, inputs, RunOptionsOf(options, *pool, bases), output);
    return true;
}

int Run(const Options& options) {
    const bool many = options.directory || options.files.size() > 1;
    RunOutput output(options, many);
    const bool taken = options.directory ? RunDirectoryOf(options, output) : RunNamedFiles(options, output);
    if (!taken) {
        output.Status(kExitFailed);
        return output.Finish(false);
    }
    return output.Finish();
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
    ofxanalyzer::PrepareProcess();
    Options options;
    std::string problem;
    if (!ParseArguments(argc, argv, options, problem)) {
        return UsageError(problem);
    }
    if (options.help) {
        WriteAndFlush(stdout, UsageText());
        return FinishOutput(kExitClean);
    }
    if (options.version) {
        std::puts("ofx-analyzer (Tallora OFX Data Analyzer) " OFX_ANALYZER_VERSION);
        return FinishOutput(kExitClean);
    }
    if (!CheckOptions(options, problem)) {
        return UsageError(problem);
    }
    return FinishOutput(Run(options));
}
