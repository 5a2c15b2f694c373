#include "analysis/AnalysisAhead.h"

#include <algorithm>
#include <functional>
#include <new>
#include <utility>
#include <vector>

#include "analysis/StandardStage.h"
#include "io/LargeMemory.h"

namespace {

// The memory both stages at once take at most beside the file's one copy,
// per byte of the file: the parser's working memory and the .OR1's blocks
// beside the analysis's records.
constexpr std::uint64_t kAheadMemoryPerByte = 3;

// A check by record goes through pieces of at least this many records: a
// piece takes a few milliseconds, well over what handing it out costs.
constexpr std::size_t kLeastPieceRecords = 4096;

// Runs work(0) to work(count - 1) as tasks of executor, the caller's thread
// among those that run them, until all have run or stop is asked for;
// rethrows the first exception one threw once all are done.
void RunTasks(Executor* executor, std::size_t count, const std::function<void(std::size_t)>& work,
              const std::stop_token& stop = {}) {
    TaskGroup group(executor);
    for (std::size_t at = 0; at < count; ++at) {
        group.Run([&work, &stop, at] {
            if (!stop.stop_requested()) {
                work(at);
            }
        });
    }
    group.Wait();
}

}  // namespace

AnalysisAhead::AnalysisAhead(const SourceFile& source, std::uint64_t from, Executor* executor, StandardChoice standard)
    : m_source(source), m_executor(executor), m_standard(standard) {
    // The stage against the standard reads only the file's bytes: with
    // threads to run it, it begins at once, beside the parser stage and the
    // analysis.
    if (standard.validate && executor != nullptr && executor->MostThreads() > 0 && source.read.Done()) {
        try {
            m_standardTask = std::make_unique<TaskGroup>(executor);
            m_standardTask->Run([this] {
                m_standardFindings = CheckAgainstStandard(m_source, m_standard.filter, m_executor);
                m_standardDone = true;
            });
        } catch (const std::bad_alloc&) {
            m_standardTask.reset();  // made when the run comes to it
        }
    }
    if (executor == nullptr || executor->MostThreads() == 0 || !source.read.Done() || source.fileBytes < from) {
        return;
    }
    // Where the process's limits (counted once, so that identical runs
    // decide alike) cannot give that, one stage after the other keeps to
    // what a run needs at most.
    if (MemoryAvailable() / kAheadMemoryPerByte < source.fileBytes) {
        return;
    }
    try {
        m_task = std::make_unique<TaskGroup>(executor);
        m_task->Run([this] { AnalyseNow(m_stop.get_token()); });
    } catch (const std::bad_alloc&) {
        // No room to hand it over: the file is analysed after the parser stage.
        m_task.reset();
    }
}

// The task is waited for as it goes.
AnalysisAhead::~AnalysisAhead() { m_stop.request_stop(); }

void AnalysisAhead::AnalyseNow(const std::stop_token& stop) {
    if (stop.stop_requested()) {
        return;  // the run ended before a worker came to it
    }
    try {
        const Outcome result = LoadStatement(
            m_source, m_records, [this](std::string_view line) { m_lines.emplace_back(line); }, stop);
        if (!result.Done()) {
            return;
        }
        // A check that reads the findings of those before it, or follows one
        // that changes the records, begins a group; the checks of a group
        // run at once.
        for (std::size_t first = 0; first < kCheckSequence.size();) {
            if (stop.stop_requested()) {
                return;
            }
            std::size_t end = first + 1;
            while (end < kCheckSequence.size() && !kCheckSequence[end].readsEarlierFindings &&
                   !kCheckSequence[end - 1].changesRecords) {
                ++end;
            }
            RunAtOnce(first, end, stop);
            first = end;
        }
        if (stop.stop_requested()) {
            return;  // a group may have been left short
        }
        m_analysed = true;
    } catch (...) {
        // Memory ran out beside the parser stage, most likely: the analysis
        // after it, with the parser's memory given back, decides.
        m_analysed = false;
    }
}

void AnalysisAhead::RunAtOnce(std::size_t first, std::size_t end, const std::stop_token& stop) {
    // The group's passes, a pass by record cut into pieces, in the order a
    // sequential run makes them.
    struct Task {
        std::size_t step;
        const CheckPart* part;
        RecordSpan piece;
        std::vector<Finding> findings;
    };
    const unsigned processors = std::max(m_executor->MostThreads(), 1U);
    std::vector<Task> tasks;
    for (std::size_t step = first; step < end; ++step) {
        for (const CheckPart& part : kCheckSequence[step].parts) {
            const RecordSpan all = m_records.*part.collection;
            const std::size_t pieces =
                part.byRecord ? std::clamp<std::size_t>(all.size() / kLeastPieceRecords, 1, processors) : 1;
            for (std::size_t piece = 0; piece < pieces; ++piece) {
                const std::size_t from = all.size() * piece / pieces;
                const std::size_t to = all.size() * (piece + 1) / pieces;
                tasks.push_back({step, &part, all.subspan(from, to - from), {}});
            }
        }
    }
    // The largest first, so that no large one is left to run alone at the end.
    std::vector<Task*> byLength;
    byLength.reserve(tasks.size());
    for (Task& task : tasks) {
        byLength.push_back(&task);
    }
    std::stable_sort(byLength.begin(), byLength.end(),
                     [](const Task* a, const Task* b) { return a->piece.size() > b->piece.size(); });
    // A pass that splits its work spreads it over the processors too.
    const Spread spread = [this](std::size_t count, const std::function<void(std::size_t)>& work) {
        RunTasks(m_executor, count, work);
    };
    RunTasks(
        m_executor, byLength.size(),
        [&](std::size_t at) {
            Task& task = *byLength[at];
            const FindingSink out(task.findings);
            if (task.part->runSpread != nullptr) {
                task.part->runSpread(m_records, out, spread);
            } else {
                task.part->run(m_records, task.piece, out);
            }
        },
        stop);
    for (Task& task : tasks) {
        FindingSink(m_findings[task.step]).Append(task.findings);
    }
}

Outcome AnalysisAhead::Load(StatementRecords& records, const std::function<void(std::string_view)>& announce) {
    if (m_task) {
        m_task->Wait();
    }
    m_serves = m_analysed;
    if (m_serves) {
        for (const std::string& line : m_lines) {
            announce(line);
        }
        records = std::move(m_records);
        return {};
    }
    m_records.Free();
    return LoadStatement(m_source, records, announce);
}

std::vector<Finding> AnalysisAhead::CheckStandard() {
    if (m_standardTask) {
        m_standardTask->Wait();
        m_standardTask.reset();
    }
    if (m_standardDone) {
        m_standardDone = false;
        return std::move(m_standardFindings);
    }
    return CheckAgainstStandard(m_source, m_standard.filter, m_executor);
}

void AnalysisAhead::Check(std::size_t step, StatementRecords& records, FindingSink out) {
    if (!m_serves) {
        kCheckSequence[step].Run(records, out);
        return;
    }
    out.Append(m_findings[step]);
}
