#include "analysis/AnalyzeDirectory.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <unordered_map>
#include <utility>

#include "analysis/AnalysisAhead.h"
#include "analysis/AnalyzeFile.h"
#include "analysis/StandardStage.h"
#include "checks/CheckSequence.h"
#include "report/ReportText.h"
#include "analysis/FindOfxFiles.h"
#include "analysis/InOrderJobs.h"
#include "analysis/LoadStatement.h"
#include "analysis/OutOfMemoryMessage.h"
#include "analysis/WriteReportFile.h"
#include "io/ReplaceFile.h"
#include "model/StatementRecords.h"
#include "parser/ParserSession.h"
#include "report/Locate.h"

namespace {

constexpr std::string_view kParseSuccess = "No Parse Errors\r\n\r\n";
constexpr std::string_view kParserOutput = "Parser output:\r\n";

// Follows a file's line in the pane when its report could not be written.
constexpr std::string_view kUnwrittenReport = "\tERROR -- Unable To Write Report File ";

constexpr const char* kPaneIntroduction =
    "Analyze Dir only analyzes OFX files.\r\nOutput for each file is in .OUT file.\r\n\r\n"
    "Files being processed:\r\n";
// The same without the promise of .OUT files, for a run that writes none.
constexpr const char* kPaneIntroductionWithoutReports =
    "Analyze Dir only analyzes OFX files.\r\n\r\n"
    "Files being processed:\r\n";

// What one file of a directory gives: its report and what the outcome
// learns of it. Made on any thread; handed on in the order of the files.
struct DirectoryFile {
    std::string report;
    bool unreadable = false;
    bool outOfMemory = false;
    bool failedParse = false;
    bool cancelled = false;  // not analysed: the run was stopped before it
    FileFindings findings;
};

// Whether the file as read could not be opened, or held no byte (it
// vanished, was emptied or may not be read).
bool Unreadable(const SourceFile& source) {
    switch (source.read.status) {
    case Ending::Done: return source.fileBytes == 0;
    case Ending::CannotOpen:
    case Ending::ReadFailed: return true;
    default: break;
    }
    return false;
}

// One file's stages, owning everything the file needs while they run.
class DirectoryFileRun {
public:
    DirectoryFileRun(const ParserStage& parse, bool collect, std::uint64_t analyseAheadFrom,
                     const DirectoryOptions& options, const std::atomic<bool>* cancel)
        : m_parse(parse),
          m_cancel(cancel),
          m_collect(collect),
          m_place(collect && options.placeFindings),
          m_aheadFrom(analyseAheadFrom),
          m_validate(options.validate),
          m_filter(options.filter),
          m_executor(options.executor) {}

    DirectoryFile Run(const std::string& sourcePath) {
        DirectoryFile file;
        file.findings.path = sourcePath;
        // A file too large for the memory gets a report saying so, and the
        // run goes on with the next file.
        try {
            ParseAndAnalyze(sourcePath, file);
        } catch (const std::bad_alloc&) {
            m_records.Free();
            m_findings.clear();
            file.report.append(kOutOfMemoryLine);
            file.outOfMemory = true;
            file.findings.status = RunStatusName(Ending::OutOfMemory);
        }
        m_records.Free();
        m_source = SourceFile();
        return file;
    }

private:
    void ParseAndAnalyze(const std::string& sourcePath, DirectoryFile& file) {
        std::string checkText;
        ParserErrors errors;
        // Read once: both stages take views of the same bytes.
        ReadSourceFile(sourcePath, m_source, m_executor);
        AnalysisAhead ahead(m_source, m_aheadFrom, m_executor, {m_validate, m_filter});
        const bool passed = m_parse(sourcePath, m_source, checkText, errors);
        // A cancel that stopped the parser stage leaves the file as one not
        // begun (a stage that stops writes nothing).
        if (!passed && m_cancel != nullptr && m_cancel->load(std::memory_order_relaxed)) {
            file.cancelled = true;
            return;
        }
        if (m_collect) {
            CollectParserStage(file.findings, passed, checkText, errors);
        }
        if (!passed) {
            // The parser's own text follows, so the report says why.
            file.report.append("\r\nFile Failed Parse.\r\n").append(kParserOutput).append(checkText);
            file.findings.status = RunStatusName(Ending::ParserFailed);
            file.failedParse = true;
            // A file that vanished, was emptied or may not be read fails the
            // parser stage for that reason: it is one that could not be read.
            file.unreadable = Unreadable(m_source);
            return;
        }
        // What the stage said beyond its success line (an output it could
        // not write) stays in the report.
        file.report += std::string_view(checkText).starts_with(kParseSuccess)
                           ? std::string_view(checkText).substr(kParseSuccess.size())
                           : std::string_view(checkText);
        Analyze(ahead, file);
    }

    // A file that cannot be read gets a report saying so, and the run goes
    // on with the next file.
    void Analyze(AnalysisAhead& ahead, DirectoryFile& file) {
        const Outcome loaded = ahead.Load(m_records, [](std::string_view) {});
        file.findings.readOutcome = LoadResultName(loaded.status);
        if (!loaded.Done()) {
            file.report += LoadFailureLine(loaded.status);
            file.unreadable = true;
            file.findings.status = RunStatusName(loaded.status);
            return;
        }
        RunChecks(ahead, file);
        if (m_validate) {
            std::vector<Finding> found = ahead.CheckStandard();
            if (!found.empty()) {
                file.report.append(kStandardStageLine);
                AppendFindingsText(file.report, found);
            }
            Count(found, file);
            file.findings.hasFindings = file.findings.hasFindings || CountsAsFinding(found);
            KeepFindings(found);
        }
        if (m_place) {
            PlaceFindings(TextOriginOf(m_source.text, m_source.markup), m_findings, m_records.source, file.findings);
        }
    }

    // Only a check that found something leaves its heading in the file's
    // report.
    void RunChecks(AnalysisAhead& ahead, DirectoryFile& file) {
        std::string& fileReport = file.report;
        std::vector<Finding> found;
        for (std::size_t step = 0; step < kCheckSequence.size(); ++step) {
            ahead.Check(step, m_records, FindingSink(found));
            KeepAllowed(found, m_filter);
            file.findings.hasFindings = file.findings.hasFindings || !found.empty();
            Count(found, file);
            if (!found.empty()) {
                fileReport.append(kCheckSequence[step].heading);
                AppendFindingsText(fileReport, found);
            }
            KeepFindings(found);
        }
    }

    static void Count(const std::vector<Finding>& found, DirectoryFile& file) {
        for (const Finding& finding : found) {
            CountSeverity(file.findings.severities, finding.severity);
        }
    }

    void KeepFindings(std::vector<Finding>& found) {
        if (m_place) {
            FindingSink(m_findings).Append(found);
        }
        found.clear();
    }

    const ParserStage& m_parse;
    const std::atomic<bool>* m_cancel;  // the view's cancel flag, when it has one
    bool m_collect;                     // the callback is told each file's outcome
    bool m_place;                       // and its findings with their places
    std::uint64_t m_aheadFrom;
    bool m_validate;
    const CheckFilter* m_filter;
    Executor* m_executor;
    std::vector<Finding> m_findings;
    SourceFile m_source;  // the file as read once for its stages, which the records view
    StatementRecords m_records;
};

// Analyses the files of a listing still being read, in the order the folder
// gives them, on the executor's threads while the caller reads on; the run
// then takes each result in its turn instead of analysing the file. The
// listing of a large folder takes as long as many small files' analyses,
// which would otherwise wait for it. The first kHeldAJob files a job are
// taken, and no more once their reports pass kHeldBytes, so memory stays
// bounded; a file not begun by the end of the listing is analysed in its
// turn.
//
// The listing's thread only writes each name into its slot and publishes the
// count; the workers claim slots with an atomic counter and write each result
// into its own slot, so neither side takes a lock for a file: a lock taken
// for every name slowed the listing threefold.
class EarlyFiles {
public:
    using Work = std::function<DirectoryFile(const std::string&)>;

    EarlyFiles(Executor* executor, unsigned jobs, Work work)
        : m_group(executor),
          m_jobs(jobs),
          m_most(std::size_t{kHeldAJob} * jobs),
          m_blocks(jobs),
          m_work(std::move(work)) {}
    EarlyFiles(const EarlyFiles&) = delete;
    EarlyFiles& operator=(const EarlyFiles&) = delete;
    ~EarlyFiles() { Close(); }

    // A file the listing found.
    void Found(const std::string& name) {
        if (m_closed.load() || m_found == m_most) {
            return;
        }
        std::unique_ptr<Slot[]>& block = m_blocks[m_found / kHeldAJob];
        if (!block) {
            block = std::make_unique<Slot[]>(kHeldAJob);
        }
        block[m_found % kHeldAJob].name = name;
        m_published.store(++m_found);
        if (m_started < m_jobs) {
            // Never on this thread, which goes on reading the listing.
            m_started = m_group.RunElsewhere([this] { Take(); }) ? m_started + 1 : m_jobs;
        }
        if (m_sleeping.load() != 0) {
            const std::lock_guard lock(m_mutex);
            m_wake.notify_all();
        }
    }

    // Ends the early work once the workers end their files; gives the
    // results by name.
    std::unordered_map<std::string, DirectoryFile> Finish() {
        Close();
        std::unordered_map<std::string, DirectoryFile> done;
        for (std::size_t index = 0; index < m_found; ++index) {
            Slot& slot = m_blocks[index / kHeldAJob][index % kHeldAJob];
            if (slot.file && !slot.file->cancelled) {
                done.emplace(std::move(slot.name), std::move(*slot.file));
            }
        }
        return done;
    }

private:
    static constexpr std::size_t kHeldAJob = 256;
    static constexpr std::size_t kHeldBytes = std::size_t{64} << 20;

    // Small, since the listing's thread makes the slots: a result is made
    // by its worker.
    struct Slot {
        std::string name;
        std::unique_ptr<DirectoryFile> file;
    };

    void Close() {
        m_closed.store(true);
        {
            const std::lock_guard lock(m_mutex);
            m_wake.notify_all();
        }
        m_group.Wait();
    }

    // Waits until the slot at index is published; false once closed.
    bool Published(std::size_t index) {
        while (index >= m_published.load()) {
            if (m_closed.load()) {
                return false;
            }
            std::unique_lock lock(m_mutex);
            m_sleeping.fetch_add(1);
            m_wake.wait(lock, [&] { return m_closed.load() || index < m_published.load(); });
            m_sleeping.fetch_sub(1);
        }
        return !m_closed.load();
    }

    void Take() {
        for (;;) {
            const std::size_t index = m_next.fetch_add(1);
            if (index >= m_most || !Published(index)) {
                return;
            }
            Slot& slot = m_blocks[index / kHeldAJob][index % kHeldAJob];
            try {
                slot.file = std::make_unique<DirectoryFile>(m_work(slot.name));
            } catch (...) {
                slot.file.reset();
                return;  // analysed again in its turn, where a failure counts
            }
            if (slot.file->cancelled || m_heldBytes.fetch_add(slot.file->report.size()) >= kHeldBytes) {
                m_closed.store(true);
                return;
            }
        }
    }

    TaskGroup m_group;
    const unsigned m_jobs;
    const std::size_t m_most;  // files taken at most
    // Blocks of slots, made by the listing's thread as it needs them; the
    // table itself never grows.
    std::vector<std::unique_ptr<Slot[]>> m_blocks;
    const Work m_work;
    std::size_t m_found = 0;                  // slots written, by the listing's thread
    unsigned m_started = 0;                   // workers handed to the executor, by the listing's thread
    std::atomic<std::size_t> m_published{0};  // slots the workers may read
    std::atomic<std::size_t> m_next{0};       // the next slot to claim
    std::atomic<std::size_t> m_heldBytes{0};
    std::atomic<bool> m_closed{false};  // no file is taken any more
    std::atomic<unsigned> m_sleeping{0};
    std::mutex m_mutex;  // only for a worker's sleep
    std::condition_variable m_wake;
};

// One run over a directory: the pane lists the files, each file's findings
// go to its own report file.
class DirectoryRun {
public:
    DirectoryRun(std::string& fileName, std::string& reportText, AnalysisView& view, const ParserStage& parse,
                 const DirectoryOptions& options)
        : m_directory(fileName),
          m_pane(reportText),
          m_view(view),
          m_feed(view, reportText),
          m_parse(parse),
          m_options(options),
          m_outputs(options.outputs != nullptr ? *options.outputs : m_ownOutputs.emplace()) {}

    void Run(const std::vector<std::string>& names) {
        m_pane = m_options.writeReports ? kPaneIntroduction : kPaneIntroductionWithoutReports;
        m_feed.Restart();
        Refresh();
        m_outcome.files = names.size();
        const bool collect = static_cast<bool>(m_options.findings);
        const std::uint64_t analyseAheadFrom = m_options.jobs == 1 ? m_options.analyseAheadFrom : UINT64_MAX;
        // The parser's library stays loaded on this thread for all its files
        // (the executor's workers keep it as their maker says), and each
        // file's stages own their memory.
        const ParserLibraryHold hold;
        const auto deliver = [&](std::size_t index, DirectoryFile& file) {
            // After a file the cancel stopped, none is delivered, though
            // another job may have finished it.
            if (file.cancelled || m_outcome.cancelled) {
                if (!m_outcome.cancelled) {
                    m_outcome.cancelled = true;
                    m_pane.append(kRunCancelledLine);
                    Refresh();
                }
                return;
            }
            m_view.Progress({RunStage::Files, index, names.size()});
            Deliver(names[index], file);
        };
        // The files analysed while the folder was read are delivered from
        // here in their turn; the jobs take the others.
        std::vector<std::size_t> left;
        left.reserve(names.size() - std::min(names.size(), m_early.size()));
        for (std::size_t index = 0; index < names.size(); ++index) {
            if (!m_early.contains(names[index])) {
                left.push_back(index);
            }
        }
        std::size_t delivered = 0;  // files delivered, of either kind
        const auto deliverEarlyUpTo = [&](std::size_t end) {
            for (; delivered < end; ++delivered) {
                deliver(delivered, m_early.find(names[delivered])->second);
            }
        };
        RunInOrder<DirectoryFile>(
            m_options.executor, left.size(), m_options.jobs,
            [&](std::size_t at) { return Analysed(names[left[at]], collect, analyseAheadFrom); },
            [&](std::size_t at, DirectoryFile& file) {
                deliverEarlyUpTo(left[at]);
                deliver(left[at], file);
                ++delivered;
            },
            [&] { Refresh(); });
        deliverEarlyUpTo(names.size());
        m_early.clear();
        Refresh();
        if (!m_outcome.cancelled) {
            m_view.Progress({RunStage::Files, names.size(), names.size()});
        }
    }

    // The directory's files as the options choose them; with several jobs
    // and analyseWhileListing, the files are analysed as they are found.
    OfxListing List() {
        ListingOptions choice = m_options.listingOptions != nullptr ? *m_options.listingOptions : ListingOptions{};
        if (!m_options.analyseWhileListing || m_options.executor == nullptr || m_options.jobs <= 1) {
            return ListOfxFiles(m_directory, choice);
        }
        const bool collect = static_cast<bool>(m_options.findings);
        // One job fewer: the listing keeps a processor of its own.
        EarlyFiles early(m_options.executor, m_options.jobs - 1,
                         [&](const std::string& name) { return Analysed(name, collect, UINT64_MAX); });
        choice.found = [&early](const std::string& name) { early.Found(name); };
        OfxListing listing = ListOfxFiles(m_directory, choice);
        m_early = early.Finish();
        return listing;
    }

    const std::string& CurrentFile() const { return m_current; }
    DirectoryOutcome& Outcome() { return m_outcome; }

private:
    // One file's stages; a cancel stops the run at the next file not yet
    // begun.
    DirectoryFile Analysed(const std::string& name, bool collect, std::uint64_t analyseAheadFrom) {
        if (m_cancelAsked.load() || m_view.CancelRequested()) {
            m_cancelAsked = true;
            DirectoryFile skipped;
            skipped.cancelled = true;
            return skipped;
        }
        return DirectoryFileRun(m_parse, collect, analyseAheadFrom, m_options, m_view.CancelFlag())
            .Run(m_directory + name);
    }

    // Made on the thread that delivers every file, once for each: what it
    // builds reuses the room of the file before.
    void Deliver(const std::string& name, DirectoryFile& file) {
        m_current.assign(m_directory).append(name);
        const std::string& sourcePath = m_current;
        m_pane.append("\t").append(sourcePath).append("\r\n");
        // A file the run says something more of is shown before it is said.
        if (file.unreadable || file.failedParse || file.outOfMemory) {
            Refresh();
        } else {
            RefreshNowAndThen();
        }
        if (file.unreadable) {
            m_outcome.unreadableFiles.push_back(sourcePath);
        }
        m_outcome.outOfMemory = m_outcome.outOfMemory || file.outOfMemory;
        m_outcome.failedParse += file.failedParse ? 1 : 0;
        m_outcome.withFindings += file.findings.hasFindings ? 1 : 0;
        if (m_options.findings) {
            m_options.findings(file.findings);
        }
        if (file.report.empty()) {
            return;  // an earlier report of this name stays as it is
        }
        ++m_outcome.reports;
        const std::string outputPath = m_directory + name.substr(0, name.rfind('.')) + ".OUT";
        if (m_options.writeReports && !WriteReportFile(outputPath, file.report, sourcePath, &m_outputs)) {
            m_outcome.unwrittenReports.push_back(outputPath);
            m_pane.append(kUnwrittenReport).append(outputPath).append("\r\n");
            Refresh();
        } else {
            m_outcome.writtenReports.push_back(outputPath);
        }
    }

    void Refresh() {
        m_feed.Flush();
        m_refreshed = std::chrono::steady_clock::now();
    }

    // The list of files is shown at least every few milliseconds while the
    // files come one after the other, and whenever the run waits for one
    // (RunInOrder's idle): a write for every file's line took a quarter of
    // the delivering thread's time, through which every file passes.
    void RefreshNowAndThen() {
        if (std::chrono::steady_clock::now() - m_refreshed >= kRefreshEvery) {
            Refresh();
        }
    }
    static constexpr std::chrono::milliseconds kRefreshEvery{2};

    std::string& m_directory;
    std::string& m_pane;
    AnalysisView& m_view;
    ReportFeed m_feed;
    const ParserStage& m_parse;
    const DirectoryOptions& m_options;
    std::optional<OutputRun> m_ownOutputs;
    OutputRun& m_outputs;
    std::string m_current;
    DirectoryOutcome m_outcome;
    std::atomic<bool> m_cancelAsked{false};
    std::unordered_map<std::string, DirectoryFile> m_early;  // files analysed while the folder was read
    std::chrono::steady_clock::time_point m_refreshed{};     // when the view was last shown the pane
};

}  // namespace

DirectoryOutcome AnalyzeDirectory(std::string& fileName, std::string& reportText, AnalysisView& view,
                                  const ParserStage& parse, const DirectoryOptions& options) {
    view.RunBegun();
    if (fileName.empty() || fileName.back() != '/') {
        fileName += '/';
        view.FileNameChanged(fileName);
    }
    DirectoryRun run(fileName, reportText, view, parse, options);
    bool go = true;  // the caller took the listing
    try {
        const OfxListing listing = options.listing != nullptr ? OfxListing{} : run.List();
        const OfxListing& chosen = options.listing != nullptr ? *options.listing : listing;
        run.Outcome().searched = chosen.searched;
        go = options.listing != nullptr || !options.listed || options.listed(chosen);
        if (go && chosen.searched && !chosen.names.empty()) {
            run.Run(chosen.names);
        }
    } catch (const std::bad_alloc&) {
        run.Outcome().outOfMemory = true;
        ShowOutOfMemory(view, run.CurrentFile().empty() ? fileName : run.CurrentFile());
    }
    view.RunEnded();
    if (go && !run.Outcome().cancelled) {
        view.ShowMessage("Completed Analyzing Directory.");
    }
    return run.Outcome();
}
