// Each stage of a run on its own, over generated statements of several sizes,
// then the whole command-line run and the directory run as separate
// processes, whose peak resident memory is reported beside their time.
//
// The sizes come from OFX_BENCH_SIZES, in MB separated by commas (default
// "1,10,100"); OFX_BENCH_DIR_FILES sets the directory run's file count
// (default 10000). Each size is measured in three layouts of the file: lines
// (SGML, one element a line), dense (SGML, a transaction a line, short
// values) and xml (one element a line with end tags); the whole run also in
// oneline (SGML, the whole body on one line).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "StatementGenerator.h"
#include "checks/CheckSequence.h"
#include "report/ReportText.h"
#include "io/Executor.h"
#include "io/ReplaceFile.h"
#include "io/WholeFile.h"
#include "model/StatementRecords.h"
#include "model/BuildRecords.h"
#include "parser/ParseAndReport.h"
#include "tokens/TokenList.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kMegabyte = 1'000'000;

fs::path ScratchFolder() {
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / ("ofx-stage-bench-" + std::to_string(::getpid()));
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

struct RemoveScratch {
    ~RemoveScratch() {
        std::error_code ignored;
        fs::remove_all(ScratchFolder(), ignored);
    }
};

// Reads the whole file once, into the file cache.
void ReadThrough(const fs::path& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::vector<char> buffer(std::size_t{1} << 20);
    while (std::fread(buffer.data(), 1, buffer.size(), in) == buffer.size()) {
    }
    std::fclose(in);
}

// The layouts measured, by the name the benchmarks carry.
struct Layout {
    const char* name;
    StatementLayout layout;
    bool xml;
};
constexpr std::array<Layout, 4> kLayouts = {{
    {"lines", StatementLayout::Lines, false},
    {"dense", StatementLayout::Dense, false},
    {"xml", StatementLayout::Lines, true},
    {"oneline", StatementLayout::OneLine, false},
}};
constexpr std::size_t kLines = 0;
constexpr std::size_t kStageLayouts = 3;  // the stages are measured in the first three

// A generated statement of about the size in the layout, written once and
// kept for every benchmark of that size and layout.
const fs::path& StatementFile(std::uint64_t megabytes, std::size_t layout = kLines) {
    static std::map<std::pair<std::uint64_t, std::size_t>, fs::path> files;
    auto found = files.find({megabytes, layout});
    if (found == files.end()) {
        const fs::path path =
            ScratchFolder() / ("statement-" + std::to_string(megabytes) + "MB-" + kLayouts[layout].name + ".ofx");
        StatementOptions options;
        options.targetBytes = megabytes * kMegabyte;
        options.layout = kLayouts[layout].layout;
        options.xml = kLayouts[layout].xml;
        options.faultShare = 0.001;
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr) {
            throw std::runtime_error("cannot write " + path.string());
        }
        WriteStatement(options, out);
        // On disk before any timing, so that storing it does not compete
        // with the runs for the disk, and then out of the file cache and read
        // back in, as any file is read. The pages a writer leaves in the
        // cache are smaller than those reading brings in, and slower to read
        // again: a run of 1 GB took a tenth longer on them.
        if (std::fflush(out) != 0 || ::fsync(::fileno(out)) != 0 ||
            ::posix_fadvise(::fileno(out), 0, 0, POSIX_FADV_DONTNEED) != 0) {
            throw std::runtime_error("cannot store " + path.string());
        }
        std::fclose(out);
        ReadThrough(path);
        found = files.emplace(std::pair{megabytes, layout}, path).first;
    }
    return found->second;
}

std::int64_t FileBytes(std::uint64_t megabytes, std::size_t layout) {
    return static_cast<std::int64_t>(fs::file_size(StatementFile(megabytes, layout)));
}

std::string SourceText(std::uint64_t megabytes, std::size_t layout) {
    SourceFile source;
    ReadSourceFile(StatementFile(megabytes, layout).string(), source);
    if (!source.read.Done()) {
        throw std::runtime_error("cannot read the statement");
    }
    return std::string(source.markup);
}

void CountBytes(benchmark::State& state, std::int64_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
}

std::uint64_t Megabytes(const benchmark::State& state) { return static_cast<std::uint64_t>(state.range(0)); }

void Parser(benchmark::State& state, std::size_t layout) {
    const std::string path = StatementFile(Megabytes(state), layout).string();
    for (auto _ : state) {
        std::string report;
        benchmark::DoNotOptimize(ParseAndReport(path, report));
    }
    CountBytes(state, FileBytes(Megabytes(state), layout));
}

void Read(benchmark::State& state, std::size_t layout) {
    const std::string path = StatementFile(Megabytes(state), layout).string();
    for (auto _ : state) {
        SourceFile source;
        ReadSourceFile(path, source);
        benchmark::DoNotOptimize(source.read.Done());
    }
    CountBytes(state, FileBytes(Megabytes(state), layout));
}

// The token list made from the source text, as the runs make it.
void NormaliseAndTokenize(benchmark::State& state, std::size_t layout) {
    const std::string source = SourceText(Megabytes(state), layout);
    for (auto _ : state) {
        state.PauseTiming();
        std::string text = source;
        state.ResumeTiming();
        CTokenList tokens = CTokenList::FromSource(std::move(text));
        benchmark::DoNotOptimize(tokens.m_nCount);
    }
    CountBytes(state, FileBytes(Megabytes(state), layout));
}

void Build(benchmark::State& state, std::size_t layout) {
    const CTokenList source = CTokenList::FromSource(SourceText(Megabytes(state), layout));
    for (auto _ : state) {
        state.PauseTiming();
        CTokenList tokens = source;
        StatementRecords records;
        state.ResumeTiming();
        BuildRecords(records, std::move(tokens));
        state.PauseTiming();
        records.Free();
        state.ResumeTiming();
    }
    CountBytes(state, FileBytes(Megabytes(state), layout));
}

// Tokenizing and building at once, from the source text, as the runs do.
void TokenizeAndBuild(benchmark::State& state, std::size_t layout) {
    const std::string source = SourceText(Megabytes(state), layout);
    for (auto _ : state) {
        state.PauseTiming();
        std::string text = source;
        StatementRecords records;
        state.ResumeTiming();
        BuildRecordsFromSource(records, std::move(text), [] {});
        state.PauseTiming();
        records.Free();
        state.ResumeTiming();
    }
    CountBytes(state, FileBytes(Megabytes(state), layout));
}

// The records of a statement as the check of the step finds them: built, and
// passed through every earlier check.
struct CheckedRecords {
    StatementRecords records;
    std::vector<std::int32_t> findingCodes;  // of every record, in collection order
    std::vector<std::int32_t> tokenIds;
};

template <typename Visit>
void ForEachRecord(StatementRecords& records, Visit visit) {
    for (RecordList* list :
         {&records.invTrans, &records.positions, &records.securities, &records.stmtTrans, &records.payments}) {
        for (auto& record : *list) {
            visit(*record);
        }
    }
}

void Check(benchmark::State& state, std::size_t step, std::size_t layout) {
    CheckedRecords checked;
    BuildRecords(checked.records, CTokenList::FromSource(SourceText(Megabytes(state), layout)));
    std::vector<Finding> found;
    for (std::size_t earlier = 0; earlier < step; ++earlier) {
        kCheckSequence[earlier].Run(checked.records, FindingSink(found));
    }
    std::string report;
    ForEachRecord(checked.records, [&](const OfxRecord& record) {
        checked.findingCodes.push_back(record.findingCode);
        checked.tokenIds.push_back(record.tokenId);
    });
    for (auto _ : state) {
        state.PauseTiming();
        std::size_t at = 0;
        ForEachRecord(checked.records, [&](OfxRecord& record) {
            record.findingCode = checked.findingCodes[at];
            record.tokenId = checked.tokenIds[at++];
        });
        found.clear();
        report.clear();
        state.ResumeTiming();
        kCheckSequence[step].Run(checked.records, FindingSink(found));
        AppendFindingsText(report, found);
        benchmark::DoNotOptimize(report.data());
    }
    CountBytes(state, FileBytes(Megabytes(state), layout));
}

std::string AnalyzerProgram() { return (fs::read_symlink("/proc/self/exe").parent_path() / "ofx-analyzer").string(); }

// Runs the program with its output going to the file (by default discarded);
// returns its peak resident memory in bytes.
// The peak memory of the program's run; a status above highestStatus (2: a
// file failed the parser stage, as some of a folder with faults do) is a failure.
std::int64_t RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& output = "/dev/null", int highestStatus = 1) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (std::freopen(output.c_str(), "w", stdout) == nullptr || std::freopen("/dev/null", "w", stderr) == nullptr) {
            ::_exit(126);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) > highestStatus) {
        throw std::runtime_error(program + " failed on " + arguments.back());
    }
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
}

void ReportPeakMemory(benchmark::State& state, std::int64_t peakBytes, std::int64_t inputBytes) {
    state.counters["peak_RSS_MB"] = static_cast<double>(peakBytes) / static_cast<double>(kMegabyte);
    state.counters["RSS_per_input"] = static_cast<double>(peakBytes) / static_cast<double>(inputBytes);
}

// Runs grep -c '<FITID>' over the file, the yardstick for the whole run;
// returns its wall time in seconds.
double RunGrep(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    // Into a file: grep stops at the first match when its output is discarded.
    RunProgram("/usr/bin/grep", {"-c", "<FITID>", path}, (ScratchFolder() / "grep.out").string());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The whole run in text, or with --format=json, which collects and places
// every finding (a statement of few findings shows what collecting costs).
// Each timed run is paired with an untimed grep over the same file, and
// times_grep is the ratio of their sums: the machine's drift moves both.
void WholeRunAs(benchmark::State& state, std::size_t layout, const std::vector<std::string>& options) {
    const std::string path = StatementFile(Megabytes(state), layout).string();
    std::vector<std::string> arguments = options;
    arguments.push_back(path);
    // Once before the first timing of a file, as a warm file cache is the
    // measure's premise: this also writes the .OR1 file that each timed run
    // replaces.
    static std::set<std::string> warmed;
    std::int64_t peak = 0;
    if (warmed.insert(path).second) {
        peak = RunProgram(AnalyzerProgram(), arguments);
    }
    double runSeconds = 0.0;
    double grepSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        peak = std::max(peak, RunProgram(AnalyzerProgram(), arguments));
        runSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        grepSeconds += RunGrep(path);
        state.ResumeTiming();
    }
    CountBytes(state, FileBytes(Megabytes(state), layout));
    ReportPeakMemory(state, peak, FileBytes(Megabytes(state), layout));
    state.counters["times_grep"] = grepSeconds > 0.0 ? runSeconds / grepSeconds : 0.0;
}

void WholeRun(benchmark::State& state, std::size_t layout) { WholeRunAs(state, layout, {}); }
void WholeRunJson(benchmark::State& state, std::size_t layout) { WholeRunAs(state, layout, {"--format=json"}); }
// With the stage against the OFX standard: what --validate costs beside WholeRun.
void WholeRunValidate(benchmark::State& state, std::size_t layout) { WholeRunAs(state, layout, {"--validate"}); }

void Grep(benchmark::State& state, std::size_t layout) {
    const std::string path = StatementFile(Megabytes(state), layout).string();
    for (auto _ : state) {
        RunGrep(path);
    }
    CountBytes(state, FileBytes(Megabytes(state), layout));
}

// A folder of small statements, each about 5 KB, written once.
const fs::path& SmallStatementFolder(int files) {
    static const fs::path folder = [files] {
        const fs::path path = ScratchFolder() / "directory";
        fs::create_directories(path);
        for (int file = 0; file < files; ++file) {
            StatementOptions options;
            options.targetBytes = 5000;
            options.seed = static_cast<std::uint64_t>(file) + 1;
            options.faultShare = 0.01;
            if (!WriteStatementFile(options, path / ("statement" + std::to_string(file) + ".ofx"))) {
                throw std::runtime_error("cannot write the folder of statements");
            }
        }
        return path;
    }();
    return folder;
}

// The third argument: 0 replaces the outputs of the run before, as a rerun
// does; 1 writes the parser's into a new folder, as a first run does; 2
// writes nothing at all (--no-parser-output --no-reports), as a check in CI.
void DirectoryRun(benchmark::State& state) {
    const fs::path& folder = SmallStatementFolder(static_cast<int>(state.range(0)));
    std::int64_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".ofx") {
            bytes += static_cast<std::int64_t>(entry.file_size());
        }
    }
    // The second argument: files analysed at once (0: one per processor).
    const std::string jobs = std::to_string(state.range(1));
    const bool newOutputs = state.range(2) == 1;
    const bool writeNothing = state.range(2) == 2;
    const fs::path outputs = ScratchFolder() / "directory-outputs";
    std::int64_t peak = 0;
    for (auto _ : state) {
        std::vector<std::string> arguments = {"-j", jobs, "--dir", folder.string()};
        if (writeNothing) {
            arguments.insert(arguments.end(), {"--no-parser-output", "--no-reports"});
        }
        if (newOutputs) {
            state.PauseTiming();
            fs::remove_all(outputs);
            fs::create_directories(outputs);
            arguments.push_back("--parser-output=" + outputs.string());
            state.ResumeTiming();
        }
        peak = std::max(peak, RunProgram(AnalyzerProgram(), arguments, "/dev/null", 2));
    }
    state.counters["processors"] = static_cast<double>(ProcessorsAvailable());
    CountBytes(state, bytes);
    ReportPeakMemory(state, peak, bytes);
}

// The file system's own part of a directory run: as many files of an .OR1's
// size as the folder run writes, replaced in one folder by the safe-replace
// writer on this many threads, and nothing else. What a run with as many jobs
// cannot go below.
void ReplaceInOneFolder(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    const unsigned threads = static_cast<unsigned>(state.range(1));
    const fs::path folder = ScratchFolder() / "replaced";
    fs::create_directories(folder);
    const std::string bytes(6700, 'x');
    const auto writeAll = [&] {
        std::atomic<int> next{0};
        std::atomic<bool> failed{false};
        std::vector<std::thread> workers;
        for (unsigned thread = 0; thread < threads; ++thread) {
            workers.emplace_back([&] {
                for (int file = next++; file < files; file = next++) {
                    if (!ReplaceFileWith((folder / ("statement" + std::to_string(file) + ".OR1")).string(), bytes)) {
                        failed = true;
                    }
                }
            });
        }
        for (std::thread& worker : workers) {
            worker.join();
        }
        if (failed) {
            throw std::runtime_error("cannot write the replaced files");
        }
    };
    writeAll();  // the older files to replace
    for (auto _ : state) {
        writeAll();
    }
    state.counters["processors"] = static_cast<double>(ProcessorsAvailable());
}

std::vector<std::int64_t> SizesFromEnvironment() {
    const char* setting = std::getenv("OFX_BENCH_SIZES");
    std::string sizes = setting != nullptr ? setting : "1,10,100";
    std::vector<std::int64_t> result;
    for (std::size_t at = 0; at < sizes.size();) {
        const std::size_t comma = std::min(sizes.find(',', at), sizes.size());
        result.push_back(std::stoll(sizes.substr(at, comma - at)));
        at = comma + 1;
    }
    return result;
}

int DirectoryFilesFromEnvironment() {
    const char* setting = std::getenv("OFX_BENCH_DIR_FILES");
    return setting != nullptr ? std::atoi(setting) : 10000;
}

void RegisterBenchmarks() {
    const std::vector<std::int64_t> sizes = SizesFromEnvironment();
    // One benchmark for each layout, named NAME/LAYOUT, over every size.
    using Function = void (*)(benchmark::State&, std::size_t);
    const auto perLayout = [&sizes](const std::string& name, Function function, std::size_t layouts,
                                    int repetitions = 1) {
        for (std::size_t layout = 0; layout < layouts; ++layout) {
            auto* benchmark =
                benchmark::RegisterBenchmark((name + "/" + kLayouts[layout].name).c_str(),
                                             [function, layout](benchmark::State& state) { function(state, layout); });
            for (const std::int64_t size : sizes) {
                benchmark->Arg(size);
            }
            benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
            if (repetitions > 1) {
                benchmark->Repetitions(repetitions)->ReportAggregatesOnly(true);
            }
        }
    };
    // The runs as separate processes come first, while this one is small: a
    // child's peak memory counts what it shares with this process until it
    // starts the program.
    // Five times each, with the median shown: a single run of 1 GB varies by
    // a fifth on a shared machine, with the memory it gets from its host.
    perLayout("WholeRun", WholeRun, kLayouts.size(), 5);
    perLayout("WholeRunJson", WholeRunJson, 1, 5);
    perLayout("WholeRunValidate", WholeRunValidate, kLayouts.size(), 5);
    perLayout("Grep", Grep, kLayouts.size());
    for (const int jobs : {1, 0}) {
        benchmark::RegisterBenchmark("DirectoryRun", DirectoryRun)
            ->Args({DirectoryFilesFromEnvironment(), jobs, 0})
            ->Args({DirectoryFilesFromEnvironment(), jobs, 1})
            ->Args({DirectoryFilesFromEnvironment(), jobs, 2})
            ->ArgNames({"files", "jobs", "new_outputs"})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    for (const int threads : {1, static_cast<int>(ProcessorsAvailable())}) {
        benchmark::RegisterBenchmark("ReplaceInOneFolder", ReplaceInOneFolder)
            ->Args({DirectoryFilesFromEnvironment(), threads})
            ->ArgNames({"files", "threads"})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    perLayout("Parser", Parser, kStageLayouts);
    perLayout("Read", Read, 1);
    perLayout("NormaliseAndTokenize", NormaliseAndTokenize, kStageLayouts);
    perLayout("Build", Build, kStageLayouts);
    perLayout("TokenizeAndBuild", TokenizeAndBuild, kStageLayouts);
    // The checks in the order of every run.
    static constexpr std::array<const char*, kCheckSequence.size()> kCheckNames = {
        "Check/SecurityTypes", "Check/SecurityUniqueness", "Check/InvTranFitids", "Check/StmtTranFitids", "Check/Signs",
        "Check/Totals",        "Check/AccruedInterest"};
    for (std::size_t step = 0; step < kCheckSequence.size(); ++step) {
        for (std::size_t layout = 0; layout < kStageLayouts; ++layout) {
            auto* benchmark =
                benchmark::RegisterBenchmark((std::string(kCheckNames[step]) + "/" + kLayouts[layout].name).c_str(),
                                             [step, layout](benchmark::State& state) { Check(state, step, layout); });
            for (const std::int64_t size : sizes) {
                benchmark->Arg(size);
            }
            benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const RemoveScratch removeAtExit;
    RegisterBenchmarks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
