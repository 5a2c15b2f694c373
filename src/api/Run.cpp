/*
 * Runs the analysis of one file, several files or a directory for callers that choose their own
 * threads, parser outputs and observer. Public options are translated into the program's run
 * options, a parser stage is picked to match, and the outcome is copied back into a Result or
 * DirectoryResult. RunFile and RunFiles share RunFileOf, while RunDirectory sets up one directory
 * run and gets each file back through a callback. The pool, the options and the observer are
 * borrowed, so they must outlive the call. Exceptions within RunFileOf and RunDirectory are caught
 * by Guarded and become an error text.
 */
#include "ofx-analyzer/Run.h"

#include <sys/stat.h>

#include <atomic>
#include <exception>
#include <new>
#include <string_view>
#include <utility>

#include "analysis/AheadFrom.h"
#include "analysis/AnalyzeDirectory.h"
#include "analysis/AnalyzeFile.h"
#include "analysis/CheckFilter.h"
#include "analysis/FindOfxFiles.h"
#include "analysis/InOrderJobs.h"
#include "api/FileResult.h"
#include "api/StatementView.h"
#include "checks/CheckSequence.h"
#include "io/Executor.h"
#include "io/ProcessGuard.h"
#include "io/ReplaceFile.h"
#include "io/WholeFile.h"
#include "parser/ParserOutputNames.h"
#include "parser/ParserSession.h"

namespace ofxanalyzer {

// The public header states these limits as constants of its own; if they and the program's drift
// apart, the build stops here.
static_assert(kAnalyseAheadBytes == ::kAnalyseAheadFrom);
static_assert(kLargestFileBytes == ::kLargestFileBytes);

// A thread count of 0 means one per available processor. The executor is given a wrapper around a
// worker's loop, whose hold lives as long as the loop does, so the parser's library is not loaded
// and unloaded for every task.
struct ThreadPool::Impl {
    explicit Impl(unsigned threads)
        : executor(threads == 0 ? ProcessorsAvailable() : threads, [](const std::function<void()>& loop) {
              const ParserLibraryHold hold;
              loop();
          }) {}
    ::Executor executor;
};

// Without a pool the inner group gets a null executor.
struct TaskGroup::Impl {
    explicit Impl(ThreadPool* pool) : group(pool != nullptr ? &pool->Internal().executor : nullptr) {}
    ::TaskGroup group;
};

namespace {

// Null when the caller gave no pool. The executor stays the pool's, and the run only borrows it.
Executor* ExecutorOf(const RunOptions& options) {
    return options.pool != nullptr ? &options.pool->Internal().executor : nullptr;
}

// Keeps the parser's library loaded on the calling thread from its first
// run until the thread ends, as the pool's workers keep it.
void HoldParserLibrary() { static thread_local const ParserLibraryHold hold; }

// Where a file's parser outputs go, as the path before ".OR1" and ".TR1";
// empty for nowhere.
std::string OutputBaseOf(const RunOptions& options, const std::string& path) {
    // A function of the caller's wins over parserOutputs, even when that says None.
    if (options.outputBase) {
        return options.outputBase(path);
    }
    switch (options.parserOutputs) {
    case ParserOutputs::None: return {};
    case ParserOutputs::IntoFolder:
        // With the folder "/out", a base of "/in/stmt" becomes "/out/stmt", and "/out/" gives the
        // same. A base without a slash is kept whole, since npos + 1 wraps to 0. Files of the same
        // name from different folders therefore share one base here.
        if (const std::string base = ::ParserOutputBase(path); !base.empty() && !options.outputFolder.empty()) {
            return options.outputFolder + (options.outputFolder.back() == '/' ? "" : "/") +
                   base.substr(base.rfind('/') + 1);
        }
        // Reached when the base or the output folder is empty: the outputs then go beside the
        // file.
        [[fallthrough]];
    case ParserOutputs::BesideFile: break;
    }
    return ::ParserOutputBase(path);
}

// The parser stage writing where the options say. Beside the file or into
// a folder it is the runs' own, which reads stop between pieces of the
// parse; a stage with bases of the caller's reads none, and a cancel is
// then seen at the stage's end.
ParserStage StageFor(const RunOptions& options, Executor* executor, OutputRun* outputs, const std::atomic<bool>* stop) {
    // Under BesideFile the folder passed on is empty, which is how ParserStageInto is told to
    // write beside the file.
    if (!options.outputBase && options.parserOutputs != ParserOutputs::None) {
        const std::string folder = options.parserOutputs == ParserOutputs::IntoFolder ? options.outputFolder : "";
        return ParserStageInto(folder, executor, outputs, stop);
    }
    // The stage keeps options by reference and asks for the base anew for each path, so it must
    // not be used after the options are gone. With ParserOutputs::None and no outputBase the base
    // is empty and nothing is written.
    return [&options, executor, outputs](const std::string& path, const SourceFile& source, std::string& report,
                                         ParserErrors& errors) {
        bool outOfMemory = false;
        const bool passed = ParseAndReportAs(path, OutputBaseOf(options, path), report, {}, &errors, executor, &source,
                                             &outOfMemory, nullptr, nullptr, outputs);
        if (outOfMemory) {
            throw std::bad_alloc();  // the run ends as one out of memory
        }
        return passed;
    };
}

// A parser output as it stood before a run: one the run replaced or created
// has another inode or modification time afterwards.
struct OutputFileState {
    std::string path;
    bool exists = false;
    struct stat status {};
};

// A stat that fails for whatever reason counts as a file that does not exist.
OutputFileState OutputFileNow(const std::string& path) {
    OutputFileState state;
    state.path = path;
    state.exists = ::stat(path.c_str(), &state.status) == 0;
    return state;
}

// A file that is gone after the run does not count as changed, even if it was there before.
bool ChangedSince(const OutputFileState& before) {
    const OutputFileState now = OutputFileNow(before.path);
    if (!now.exists) {
        return false;
    }
    // A file put in place of the old one shows by its inode, one rewritten in place by its time.
    // Nanoseconds are compared too, as a short run can write within the same second as the one
    // before it.
    return !before.exists || now.status.st_ino != before.status.st_ino ||
           now.status.st_mtim.tv_sec != before.status.st_mtim.tv_sec ||
           now.status.st_mtim.tv_nsec != before.status.st_mtim.tv_nsec;
}

// Copies rather than moves, since the listing still belongs to the run that shows it.
DirectoryListing ListingOf(const OfxListing& listing) {
    DirectoryListing out;
    out.searched = listing.searched;
    out.reason = listing.reason;
    out.names = listing.names;
    out.leftOut.reserve(listing.leftOut.size());
    for (const ::LeftOutEntry& entry : listing.leftOut) {
        out.leftOut.push_back({entry.name, entry.why});
    }
    return out;
}

// Done and the two parser endings give an empty text: for them the status alone tells the outcome.
std::string EndingError(Ending ending) {
    switch (ending) {
    case Ending::Stopped: return "the analysis was cancelled";
    case Ending::OutOfMemory: return "out of memory";
    case Ending::TooLarge: return "the file is too large to analyse";
    case Ending::CannotOpen:
    case Ending::ReadFailed: return "the file cannot be read";
    default: return {};
    }
}

// The observer of one file among several: the report is in the file's
// Result, the message boxes are kept for the caller.
class KeptMessages final : public RunObserver {
public:
    void ReportAppended(std::string_view) override {}
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

// What one job of RunFiles hands from the thread that ran it to the delivery.
struct FileOfMany {
    Result result;
    std::vector<std::string> messages;
};

// Returns what f gives, or failed with its error filled in. The caller builds failed beforehand,
// so its other fields, such as the path, are kept. Setting the text may itself run out of memory,
// hence the inner try blocks: the error then stays empty, and nothing escapes the noexcept
// function. It serves Result and DirectoryResult alike, as it needs just their error member.
template <typename Value, typename Function>
Value Guarded(Function&& f, Value& failed) noexcept {
    try {
        return f();
    } catch (const std::bad_alloc&) {
        try {
            failed.error = "out of memory";
        } catch (...) {
        }
    } catch (const std::exception& error) {
        try {
            failed.error = error.what();
        } catch (...) {
        }
    } catch (...) {
    }
    return std::move(failed);
}

}  // namespace

// In these four the leading :: picks the program's function of the same name; without it each
// would call itself.
void PrepareProcess() { ::PrepareProcess(); }
void EndByBrokenPipe() { ::EndByBrokenPipe(); }
unsigned ProcessorsAvailable() { return ::ProcessorsAvailable(); }
std::string ParserOutputBase(const std::string& path) { return ::ParserOutputBase(path); }

ThreadPool::ThreadPool(unsigned threads) : m_impl(std::make_unique<Impl>(threads)) {}
// Defined here because destroying m_impl needs the complete Impl; the same holds for TaskGroup's
// destructor.
ThreadPool::~ThreadPool() = default;
unsigned ThreadPool::Threads() const { return m_impl->executor.MostThreads(); }
void ThreadPool::StartThreads(unsigned count) { m_impl->executor.StartThreads(count); }

TaskGroup::TaskGroup(ThreadPool* pool) : m_impl(std::make_unique<Impl>(pool)) {}
TaskGroup::~TaskGroup() = default;
void TaskGroup::Run(std::function<void()> task) { m_impl->group.Run(std::move(task)); }
bool TaskGroup::RunElsewhere(std::function<void()> task) { return m_impl->group.RunElsewhere(std::move(task)); }
void TaskGroup::Wait() { m_impl->group.Wait(); }

namespace {

// A file run; its parser outputs belong to shared when given (the run of
// several files), else to a run of its own.
Result RunFileOf(const std::string& path, RunObserver& observer, const RunOptions& options, OutputRun* shared) {
    // Names the file even when the run ends by an exception.
    Result failed;
    failed.path = path;
    return Guarded(
        [&]() -> Result {
            Result result;
            result.path = path;
            CheckFilter filter;
            // An unknown check ends the run before the file is opened or an output is touched.
            if (const std::string unknown = FilterOf(options.analysis, filter); !unknown.empty()) {
                result.status = Status::InvalidOptions;
                result.error = "unknown check: " + unknown;
                return result;
            }
            HoldParserLibrary();
            Executor* executor = ExecutorOf(options);
            FileFindings found;
            FileRunOptions run;
            // Without placeFindings nothing is collected and found keeps its defaults; the
            // parser's outcome and the severities are then taken from the RunOutcome below.
            run.collect = options.placeFindings ? &found : nullptr;
            run.quiet = options.quiet;
            run.validate = options.analysis.validate;
            run.filter = &filter;
            run.executor = executor;
            run.analyseAheadFrom = options.analyseAheadFrom;
            if (options.readStatements) {
                // Called from within AnalyzeFile, while the records and the text they point into
                // still exist; it writes straight into result.
                run.readRecords = [&result, executor](const StatementRecords& records, const TextOrigin& origin) {
                    ReadStatementView(records, origin, result, executor);
                };
            }
            // Beside the file the run's own parser stage tells how far it
            // has come and stops within itself at a cancel.
            const bool ownStage =
                shared == nullptr && !options.outputBase && options.parserOutputs == ParserOutputs::BesideFile;
            // Made only when the stage needs a run of outputs and no shared one was given. It is
            // declared out here because the stage keeps a pointer to it while AnalyzeFile works.
            std::optional<OutputRun> own;
            OutputRun* outputs = shared;
            if (!ownStage && outputs == nullptr) {
                outputs = &own.emplace();
            }
            // An empty ParserStage leaves the parsing to AnalyzeFile's own stage. The other stages
            // get no stop flag here.
            const ParserStage parse = ownStage ? ParserStage() : StageFor(options, executor, outputs, nullptr);
            std::vector<OutputFileState> before;
            // Has to be noted before AnalyzeFile runs, as the old inode and time are lost once an
            // output is replaced. For the base "in/stmt" these are "in/stmt.OR1" and
            // "in/stmt.TR1"; an empty base leaves the list empty, and no output is reported as
            // written.
            if (const std::string base = OutputBaseOf(options, path); !base.empty()) {
                before = {OutputFileNow(base + ".OR1"), OutputFileNow(base + ".TR1")};
            }
            // AnalyzeFile works on a copy of the name, and what it leaves there becomes the
            // result's path.
            std::string fileName = path;
            const RunOutcome outcome = AnalyzeFile(fileName, result.report, observer, parse, run);
            result.status = StatusOf(outcome.status);
            result.error = EndingError(outcome.status);
            result.path = std::move(fileName);
            // Has to come before the lines below: it sets parserPassed, severities and hasFindings
            // from found, and they then put the outcome's values in their place.
            TakeFindings(found, result, options.textsAsInFile);
            if (!options.placeFindings) {
                // True here means only that the parser did not fail. A file that could not be
                // opened gets true as well, so the status must be read with it, as Result::Ok
                // does.
                result.parserPassed = outcome.status != Ending::ParserFailed && outcome.status != Ending::ParserFaulty;
                result.severities = outcome.severities;
            }
            result.hasFindings = outcome.findings;
            for (const OutputFileState& output : before) {
                if (ChangedSince(output)) {
                    result.writtenOutputs.push_back(output.path);
                }
            }
            return result;
        },
        failed);
}

}  // namespace

Result RunFile(const std::string& path, RunObserver& observer, const RunOptions& options) {
    return RunFileOf(path, observer, options, nullptr);
}

// Runs RunFileOf for the paths as jobs and passes each result on with its index in paths. A file
// that fails still gets a Result, with its status and error, and does not keep the others from
// running.
void RunFiles(
    const std::vector<std::string>& paths, const RunOptions& options,
    const std::function<void(std::size_t index, Result& result, std::vector<std::string>& messages)>& eachFile) {
    // A copy, so that the threshold can be raised for this call alone. At UINT64_MAX no real file
    // is large enough to be analysed beside its parser. The stages refer to this copy, which lives
    // until RunInOrder returns.
    RunOptions each = options;
    if (options.jobs > 1 && paths.size() > 1) {
        // Jobs at once keep the processors busy already.
        each.analyseAheadFrom = UINT64_MAX;
    }
    // The outputs of all the files are one run's: each folder is looked at
    // for leftovers once.
    OutputRun outputs;
    // May run on several threads at once, so each job has its own result and observer; outputs is
    // the one thing they write to in common.
    const auto run = [&](std::size_t index) {
        FileOfMany file;
        KeptMessages observer;
        file.result = RunFileOf(paths[index], observer, each, &outputs);
        file.messages = std::move(observer.messages);
        return file;
    };
    // The caller gets references into the job's own value and may move from them.
    const auto deliver = [&eachFile](std::size_t index, FileOfMany& file) {
        eachFile(index, file.result, file.messages);
    };
    HoldParserLibrary();
    // A jobs value of 0 counts as 1. Without a pool the executor is null.
    RunInOrder<FileOfMany>(ExecutorOf(options), paths.size(), std::max(options.jobs, 1U), run, deliver);
}

// Translates the options, lets AnalyzeDirectory do the work and copies its totals. The files'
// results are not kept in the DirectoryResult: they reach the caller through eachFile while the
// run goes on.
DirectoryResult RunDirectory(const std::string& path, RunObserver& observer, const RunOptions& options,
                             const std::function<void(Result&)>& eachFile) {
    DirectoryResult failed;
    failed.path = path;
    return Guarded(
        [&]() -> DirectoryResult {
            DirectoryResult result;
            CheckFilter filter;
            if (const std::string unknown = FilterOf(options.analysis, filter); !unknown.empty()) {
                result.path = path;
                result.error = "unknown check: " + unknown;
                return result;
            }
            HoldParserLibrary();
            Executor* executor = ExecutorOf(options);
            // The run's outputs, .OR1 and .OUT alike, are one run's: each
            // folder is looked at for leftovers once.
            OutputRun outputs;
            DirectoryOptions run;
            run.jobs = options.jobs;
            run.validate = options.analysis.validate;
            run.filter = &filter;
            run.executor = executor;
            run.analyseAheadFrom = options.analyseAheadFrom;
            run.writeReports = options.writeReports;
            run.outputs = &outputs;
            run.placeFindings = options.placeFindings;
            // Both are declared outside the branches because run keeps pointers to them until
            // AnalyzeDirectory returns.
            OfxListing listing;
            ::ListingOptions listingOptions;
            // A list of the caller's takes the place of the search: it is marked as searched, and
            // the listing options are not passed on.
            if (options.files) {
                listing.searched = true;
                listing.names = *options.files;
                run.listing = &listing;
            } else {
                listingOptions.recursive = options.listing.recursive;
                listingOptions.follow = options.listing.follow;
                listingOptions.include = options.listing.include;
                run.listingOptions = &listingOptions;
            }
            if (options.listed) {
                // The caller sees a copy in the public type, and its answer goes back to the run
                // unchanged.
                run.listed = [&options](const OfxListing& found) { return options.listed(ListingOf(found)); };
            }
            run.analyseWhileListing = options.analyseWhileListing;
            // Left unset without eachFile, so no Result is built that nobody would receive.
            if (eachFile) {
                run.findings = [&eachFile, &options](FileFindings& found) {
                    Result file;
                    // The findings carry the status as a name. Status and path are set here
                    // because TakeFindings sets neither.
                    file.status = StatusNamed(found.status);
                    file.path = std::move(found.path);
                    TakeFindings(found, file, options.textsAsInFile);
                    eachFile(file);
                };
            }
            // The observer's cancel flag goes to the stage, so a cancel can stop a parse between
            // its pieces, unless the caller names the outputs through outputBase.
            const ParserStage parse = StageFor(options, executor, &outputs, observer.CancelFlag());
            std::string fileName = path;
            DirectoryOutcome outcome = AnalyzeDirectory(fileName, result.report, observer, parse, run);
            result.path = std::move(fileName);
            result.searched = outcome.searched;
            result.files = outcome.files;
            result.reports = outcome.reports;
            result.failedParse = outcome.failedParse;
            result.withFindings = outcome.withFindings;
            result.outOfMemory = outcome.outOfMemory;
            result.cancelled = outcome.cancelled;
            result.unreadableFiles = std::move(outcome.unreadableFiles);
            result.unwrittenReports = std::move(outcome.unwrittenReports);
            result.writtenReports = std::move(outcome.writtenReports);
            return result;
        },
        failed);
}

// An exception becomes nullopt, which keeps a failed search apart from a folder with no files,
// whose list is empty.
std::optional<std::vector<std::string>> OfxFilesIn(const std::string& directory) {
    try {
        return FindOfxFiles(directory);
    } catch (...) {
        return std::nullopt;
    }
}

// Does not throw for a failed search: the returned listing then has no names, and its reason is
// the exception's text, or empty for something thrown that is not a std::exception.
DirectoryListing ListOfxFiles(const std::string& directory, const ListingOptions& options) {
    try {
        ::ListingOptions listing;
        listing.recursive = options.recursive;
        listing.follow = options.follow;
        listing.include = options.include;
        return ListingOf(::ListOfxFiles(directory, listing));
    } catch (const std::exception& error) {
        DirectoryListing failed;
        failed.reason = error.what();
        return failed;
    } catch (...) {
        return {};
    }
}

// Counted from the sequence itself, so it follows when a check is added or removed.
std::size_t CheckSteps() { return kCheckSequence.size(); }

}  // namespace ofxanalyzer
