// The library's calls on many small files at once: ofxanalyzer::Analyze over
// generated statements of about 7 KB, on one thread and on several, as an
// importer that checks a folder of downloads on a few threads would call it.
//
// Each iteration analyses every file once on one worker thread, then once on
// N (each taking the next file not yet taken, as the workers of a queue of
// work do: a share dealt out beforehand waits for the slowest processor,
// and this machine's processors differ), and the counters give both times and their
// ratio (speedup, the mean over iterations). Beside them stands the processor
// time of a call on one thread and on N (call_cpu_us, threads_call_cpu_us):
// what the calls cost themselves, apart from how the system schedules the
// threads. A call that grows dearer with more threads shows contention in
// the library (a lock, a shared counter, the allocator); a wall time that
// grows while the processor time does not shows threads waiting for a
// processor. The workers are started once, so that a thread's first call
// (which loads the parser component for it) is not in the figures.
// OFX_BENCH_SMALL_FILES sets the file count (default 1000).

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <ofx-analyzer/ofx-analyzer.h>

#include "StatementGenerator.h"

namespace fs = std::filesystem;

namespace {

// A folder of small statements, removed when the benchmark ends.
class SmallFiles {
public:
    SmallFiles() {
        const char* count = std::getenv("OFX_BENCH_SMALL_FILES");
        const int files = count != nullptr ? std::atoi(count) : 1000;
        m_folder = fs::temp_directory_path() / ("ofx-library-threads-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        StatementOptions options;
        options.targetBytes = 5000;
        for (int index = 0; index < files; ++index) {
            const std::string path = (m_folder / ("statement-" + std::to_string(index) + ".ofx")).string();
            options.seed = static_cast<std::uint64_t>(index) + 1;
            if (!WriteStatementFile(options, path)) {
                throw std::runtime_error("cannot write " + path);
            }
            m_paths.push_back(path);
        }
    }
    ~SmallFiles() {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    SmallFiles(const SmallFiles&) = delete;
    SmallFiles& operator=(const SmallFiles&) = delete;

    const std::vector<std::string>& Paths() const { return m_paths; }

private:
    fs::path m_folder;
    std::vector<std::string> m_paths;
};

const SmallFiles& Files() {
    static const SmallFiles files;
    return files;
}

// Analyses the paths not yet taken, claiming each from next; reads what an
// importer reads, so that nothing of the call is optimised away.
void AnalyseShare(const std::vector<std::string>& paths, std::atomic<std::size_t>& next) {
    for (std::size_t index = next++; index < paths.size(); index = next++) {
        const ofxanalyzer::Result result = ofxanalyzer::Analyze(paths[index]);
        if (result.status != ofxanalyzer::Status::Completed) {
            throw std::runtime_error("the analysis of " + paths[index] + " failed: " + result.error);
        }
        benchmark::DoNotOptimize(result.Ok());
        benchmark::DoNotOptimize(result.findings.size());
        benchmark::DoNotOptimize(result.transactions.size());
    }
}

double ThreadProcessorSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Workers that each analyse their share of the files when told to, and
// the caller waits until all are done.
class Workers {
public:
    explicit Workers(std::size_t count, const std::vector<std::string>& paths)
        : m_start(static_cast<std::ptrdiff_t>(count) + 1),
          m_done(static_cast<std::ptrdiff_t>(count) + 1),
          m_processorSeconds(count) {
        for (std::size_t index = 0; index < count; ++index) {
            m_threads.emplace_back([this, index, &paths] {
                for (;;) {
                    m_start.arrive_and_wait();
                    if (m_stop) {
                        return;
                    }
                    const double start = ThreadProcessorSeconds();
                    AnalyseShare(paths, m_next);
                    m_processorSeconds[index] = ThreadProcessorSeconds() - start;
                    m_done.arrive_and_wait();
                }
            });
        }
    }
    ~Workers() {
        m_stop = true;
        m_start.arrive_and_wait();
        for (std::thread& thread : m_threads) {
            thread.join();
        }
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // The processor time the workers spent on the calls of the pass.
    double RunOnce() {
        m_next = 0;
        m_start.arrive_and_wait();
        m_done.arrive_and_wait();
        double total = 0;
        for (const double seconds : m_processorSeconds) {
            total += seconds;
        }
        return total;
    }

private:
    std::barrier<> m_start;
    std::barrier<> m_done;
    bool m_stop = false;
    std::atomic<std::size_t> m_next{0};
    std::vector<double> m_processorSeconds;
    std::vector<std::thread> m_threads;
};

void BM_SmallFilesOnThreads(benchmark::State& state) {
    const std::vector<std::string>& paths = Files().Paths();
    const auto count = static_cast<std::size_t>(state.range(0));
    Workers single(1, paths);
    Workers workers(count, paths);
    single.RunOnce();  // the files in the page cache, each worker's parser loaded
    workers.RunOnce();
    double one = 0;
    double many = 0;
    double speedup = 0;
    double oneProcessor = 0;
    double manyProcessor = 0;
    const auto timed = [](Workers& pool, double& processor) {
        const auto start = std::chrono::steady_clock::now();
        processor += pool.RunOnce();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        const double oneThread = timed(single, oneProcessor);
        const double threads = timed(workers, manyProcessor);
        state.SetIterationTime(threads);
        one += oneThread;
        many += threads;
        speedup += oneThread / threads;
    }
    const auto iterations = static_cast<double>(state.iterations());
    const double calls = iterations * static_cast<double>(paths.size());
    state.counters["one_thread_ms"] = one / iterations * 1e3;
    state.counters["threads_ms"] = many / iterations * 1e3;
    state.counters["speedup"] = speedup / iterations;
    state.counters["call_cpu_us"] = oneProcessor / calls * 1e6;
    state.counters["threads_call_cpu_us"] = manyProcessor / calls * 1e6;
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(paths.size()));
}
BENCHMARK(BM_SmallFilesOnThreads)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
