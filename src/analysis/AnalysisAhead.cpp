#include "analysis/AnalysisAhead.h"

#include <exception>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "io/LargeMemory.h"

namespace {

// The memory analysing ahead takes at most, per byte of the file.
constexpr std::uint64_t kAheadMemoryPerByte = 4;

}  // namespace

AnalysisAhead::AnalysisAhead(const std::string& path, std::uint64_t from, bool collect)
    : m_path(path), m_collect(collect) {
    const FileIdentity now = IdentityOf(path);
    if (!now.known || now.size < from || now.size > kLargestFileBytes) {
        return;
    }
    // Both stages at once hold the parser's copy of the file beside the
    // analysis's memory (up to three times the file): where the system
    // cannot give that, one stage after the other keeps to what a run
    // needs at most.
    if (MemoryAvailable() / kAheadMemoryPerByte < now.size) {
        return;
    }
    try {
        m_thread = std::thread([this] { AnalyseNow(); });
    } catch (const std::system_error&) {
        // No thread to spare: the file is analysed after the parser stage.
    }
}

AnalysisAhead::~AnalysisAhead() {
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void AnalysisAhead::AnalyseNow() {
    try {
        const LoadResult result = LoadStatement(
            m_path, m_records, [this](std::string_view line) { m_lines.emplace_back(line); }, &m_identity);
        if (result != LoadResult::Loaded) {
            return;
        }
        // Each check that reads the findings of those before it begins a
        // group; the checks of a group run at once.
        for (std::size_t first = 0; first < kCheckSequence.size();) {
            if (m_stop) {
                return;
            }
            std::size_t end = first + 1;
            while (end < kCheckSequence.size() && !kCheckSequence[end].readsEarlierFindings) {
                ++end;
            }
            RunAtOnce(first, end);
            first = end;
        }
        m_analysed = true;
    } catch (...) {
        // Memory ran out beside the parser stage, most likely: the analysis
        // after it, with the parser's memory given back, decides.
        m_analysed = false;
    }
}

void AnalysisAhead::RunAtOnce(std::size_t first, std::size_t end) {
    std::vector<std::exception_ptr> failures(end - first);
    const auto run = [&](std::size_t step) {
        try {
            kCheckSequence[step].run(m_records, FindingSink(m_texts[step], m_collect ? &m_findings[step] : nullptr));
        } catch (...) {
            failures[step - first] = std::current_exception();
        }
    };
    {
        // Each but the last on a thread of its own; the threads are joined
        // as they go out of scope.
        std::vector<std::jthread> threads;
        threads.reserve(end - first);
        for (std::size_t step = first; step + 1 < end; ++step) {
            try {
                threads.emplace_back(run, step);
            } catch (const std::system_error&) {
                run(step);
            }
        }
        run(end - 1);
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

LoadResult AnalysisAhead::Load(StatementRecords& records, const std::function<void(std::string_view)>& announce) {
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_serves = m_analysed && m_identity.known && IdentityOf(m_path) == m_identity;
    if (m_serves) {
        for (const std::string& line : m_lines) {
            announce(line);
        }
        records = std::move(m_records);
        return LoadResult::Loaded;
    }
    m_records.Free();
    return LoadStatement(m_path, records, announce);
}

void AnalysisAhead::Check(std::size_t step, StatementRecords& records, FindingSink out) {
    if (!m_serves) {
        kCheckSequence[step].run(records, out);
        return;
    }
    out.Text().append(m_texts[step]);
    out.Take(m_findings[step]);
}
