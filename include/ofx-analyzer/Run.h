#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ofx-analyzer/Analyze.h"
#include "ofx-analyzer/Export.h"
#include "ofx-analyzer/Result.h"
#include "ofx-analyzer/RunObserver.h"

// Runs as the program's own shells make them: a file or a directory, its
// report told to an observer as it grows, its outputs written as the
// program writes them, on the program's one pool of threads.

namespace ofxanalyzer {

// Sets the process up for runs that write files, as the first call of
// main(), before any thread starts: the signals that end it (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGPIPE) first remove the temporary files of
// the outputs being written, and closed standard descriptors are opened to
// /dev/null.
OFX_ANALYZER_API void PrepareProcess();

// For a writer of standard output or error whose write found the pipe
// closed (EPIPE): ends the process as SIGPIPE would have, after the same
// cleanup, and returns only when SIGPIPE was inherited as ignored (the
// write then fails as any other).
OFX_ANALYZER_API void EndByBrokenPipe();

// The processors the process may run on: the workers of ThreadPool(0).
OFX_ANALYZER_API unsigned ProcessorsAvailable();

// The program's threads: one pool, made once by the program and lent to
// every run. Its workers keep the parser's library loaded for all the files
// they take.
class OFX_ANALYZER_API ThreadPool {
public:
    // At most threads workers; 0: as many as the processors the process may
    // run on.
    explicit ThreadPool(unsigned threads = 0);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The workers the pool was made with.
    unsigned Threads() const;
    // Starts workers now, up to count, for work about to come.
    void StartThreads(unsigned count);

    struct Impl;
    Impl& Internal() { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

// Tasks handed to the pool that one thread waits for. A task that waits for
// others never holds a thread they need: waiting runs the group's tasks not
// yet begun. Without a pool every task runs where it is handed over.
class OFX_ANALYZER_API TaskGroup {
public:
    explicit TaskGroup(ThreadPool* pool);
    // Waits for the tasks.
    ~TaskGroup();
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    void Run(std::function<void()> task);
    // The same, but never on this thread: false, and the task not run, when
    // no worker can be had (for a task that waits for this thread).
    bool RunElsewhere(std::function<void()> task);
    // Until every task has run; rethrows the first exception one threw.
    void Wait();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Where the parser stage writes its outputs (NAME.OR1, and NAME.TR1 for a
// failed parse).
enum class ParserOutputs {
    BesideFile,  // beside each file, as the program does
    IntoFolder,  // into RunOptions::outputFolder
    None,        // nowhere
};

// How a directory run chooses its files.
struct ListingOptions {
    bool recursive = false;  // the files of its folders too, at any depth
    bool follow = false;     // symbolic links are followed (to files and, recursively, folders)
    // Globs a file name must match, any of them; "*.ofx" in any case when empty.
    std::vector<std::string> include;
};

// An entry of the directory that matched but is not analysed, and why.
struct LeftOutEntry {
    std::string name;  // relative to the directory
    std::string why;   // e.g. "a symbolic link (--follow to follow it)"
};

// The files a directory run analyses.
struct DirectoryListing {
    bool searched = false;
    std::string reason;                 // why the directory could not be searched, as the system says it
    std::vector<std::string> names;     // relative to the directory ("sub/x.ofx" when recursive), sorted
    std::vector<LeftOutEntry> leftOut;  // in name order
};

// The regular files of a directory whose names match, sorted by name.
// Symbolic links are left out unless followed, and so are FIFOs, devices,
// sockets and folders whose names match, each named with why. Never throws.
OFX_ANALYZER_API DirectoryListing ListOfxFiles(const std::string& directory, const ListingOptions& options = {});

// Where a file's parser outputs go beside it, as the path before ".OR1"
// and ".TR1": the path up to the first "." of its file name after the
// name's first character ("/srv/bank.exports/stmt.ofx" gives
// "/srv/bank.exports/stmt"), the whole path for a name without one; empty
// for a path without a file name.
OFX_ANALYZER_API std::string ParserOutputBase(const std::string& path);

// The largest file a run analyses (2 GiB less one byte); a larger one fails
// as too large.
inline constexpr std::uint64_t kLargestFileBytes = 0x7fffffff;

// The size from which a file is analysed while the parser stage runs.
inline constexpr std::uint64_t kAnalyseAheadBytes = std::uint64_t{1} << 20;

// What a run does beyond an analysis's Options.
struct RunOptions {
    // The checks and whether to validate; its writeParserOutputs is not
    // read (parserOutputs says where they go).
    Options analysis;
    ParserOutputs parserOutputs = ParserOutputs::BesideFile;
    std::string outputFolder;
    // When set, where each file's parser outputs go, as the path before
    // ".OR1" and ".TR1" (empty: nowhere), in place of parserOutputs.
    std::function<std::string(const std::string& path)> outputBase;
    // Only findings and failures in a file's report: no progress lines, no
    // "No Parse Errors" and no message of a completed run.
    bool quiet = false;
    // The findings with their places and the parser stage (its outcome,
    // text and errors) go into each file's Result; false: a file run's
    // Result holds only its status, report, parserPassed and hasFindings
    // (all a text report needs), a directory run's files their status and
    // parser stage.
    bool placeFindings = true;
    // The texts of findings and parser errors as the file has them, in its
    // CHARSET, rather than decoded to UTF-8 (for a printer that decodes
    // them itself).
    bool textsAsInFile = false;
    // Also read the statements, transactions, securities and positions
    // into a file run's Result.
    bool readStatements = false;
    // A file of at least this size is analysed while the parser stage runs.
    std::uint64_t analyseAheadFrom = kAnalyseAheadBytes;
    // Files of a directory analysed at once; their reports and results come
    // in file order all the same.
    unsigned jobs = 1;
    // The threads of the run; without a pool it does everything on the
    // calling thread.
    ThreadPool* pool = nullptr;
    // A directory run writes each file's report to NAME.OUT beside it.
    bool writeReports = true;
    // The files of a directory run, relative to it, listed beforehand; when
    // not set, the run lists the directory as listing says.
    std::optional<std::vector<std::string>> files;
    ListingOptions listing;
    // Shown a directory run's own listing before its first file: false ends
    // the run there, with no file analysed.
    std::function<bool(const DirectoryListing&)> listed;
    // With several jobs, a directory run's files are analysed while its own
    // listing is still read, each result kept for its turn. Only for a run
    // that writes no parser outputs (ParserOutputs::None).
    bool analyseWhileListing = false;
};

// The single-file run of the Analyze button: every stage over the file at
// path, its report told to observer as it grows. The Result has the whole
// report, the run's status (Cancelled when the observer asked), and as
// options ask, its findings with their places. Never throws.
OFX_ANALYZER_API Result RunFile(const std::string& path, RunObserver& observer, const RunOptions& options = {});

// Several named files, each as RunFile runs it, up to options.jobs at once
// on options.pool (a file among several then goes through its stages on one
// thread). Each file's Result, with its report, and the texts of the
// message boxes its run showed are given to eachFile on the calling thread,
// in the order of paths, as soon as it and every one before it are done.
// What eachFile throws ends the run and comes out of it.
OFX_ANALYZER_API void RunFiles(
    const std::vector<std::string>& paths, const RunOptions& options,
    const std::function<void(std::size_t index, Result& result, std::vector<std::string>& messages)>& eachFile);

// What a directory run came to.
struct DirectoryResult {
    std::string path;    // the directory as the run named it, with its "/"
    std::string report;  // the run's own report: the list of the files processed
    bool searched = false;
    std::size_t files = 0;                      // .ofx files found
    std::size_t reports = 0;                    // files that got a .OUT report
    std::size_t failedParse = 0;                // files that failed the parser stage
    std::size_t withFindings = 0;               // files with a finding that counts (no note alone)
    bool outOfMemory = false;                   // memory gave out on a file or ended the run
    bool cancelled = false;                     // the observer stopped the run before its last file
    std::vector<std::string> unreadableFiles;   // in file order
    std::vector<std::string> unwrittenReports;  // .OUT files that could not be written whole
    std::vector<std::string> writtenReports;    // .OUT files written, in file order
    std::string error;                          // what ended the run before it began, when it did
};

// The directory run of the Analyze Dir button: each *.ofx file of the
// directory goes through the stages of a file run, and its report to
// NAME.OUT beside it; the observer is told the list of files processed.
// eachFile, when set, is given each file's Result in file order (without
// its report, which went to the .OUT). Never throws.
OFX_ANALYZER_API DirectoryResult RunDirectory(const std::string& path, RunObserver& observer,
                                              const RunOptions& options = {},
                                              const std::function<void(Result&)>& eachFile = {});

// The names of the regular files of a directory that match "*.ofx" (case
// aside), sorted; none when the directory cannot be searched.
OFX_ANALYZER_API std::optional<std::vector<std::string>> OfxFilesIn(const std::string& directory);

// The checks a file run's Checks stage counts (its RunProgress total).
OFX_ANALYZER_API std::size_t CheckSteps();

}  // namespace ofxanalyzer
