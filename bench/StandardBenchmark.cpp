// The checks against the OFX standard over generated statements, in the
// layouts the other benchmarks measure (lines, dense, xml, oneline), at the
// sizes of OFX_BENCH_SIZES, in MB separated by commas (default "1,10,100").
// The statement is made in memory once per size and layout; each iteration
// validates the whole text, header included, as a run would: in one walk,
// and in 2, 4 and 8 parts on as many threads.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "StatementGenerator.h"
#include "standard/ValidateStandard.h"

namespace {

constexpr std::uint64_t kMegabyte = 1'000'000;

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

// One statement for each size and layout, kept for every benchmark of them.
const std::string& Statement(std::uint64_t megabytes, std::size_t layout) {
    static std::map<std::pair<std::uint64_t, std::size_t>, std::string> statements;
    auto found = statements.find({megabytes, layout});
    if (found == statements.end()) {
        StatementOptions options;
        options.targetBytes = megabytes * kMegabyte;
        options.layout = kLayouts[layout].layout;
        options.xml = kLayouts[layout].xml;
        options.faultShare = 0.001;
        found = statements.emplace(std::pair{megabytes, layout}, StatementText(options)).first;
    }
    return found->second;
}

void Validate(benchmark::State& state, std::size_t layout) {
    const std::string& statement = Statement(static_cast<std::uint64_t>(state.range(0)), layout);
    std::size_t findings = 0;
    for (auto _ : state) {
        const std::vector<StandardFinding> found = ValidateStandard(statement);
        findings = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(statement.size()));
    state.counters["findings"] = static_cast<double>(findings);
}

// The same in parts on threads of their own, as a run's executor would
// run them: range(1) parts.
void ValidateInParts(benchmark::State& state, std::size_t layout) {
    const std::string& statement = Statement(static_cast<std::uint64_t>(state.range(0)), layout);
    for (auto _ : state) {
        StandardValidation validation(statement, static_cast<std::size_t>(state.range(1)));
        std::vector<std::thread> threads;
        for (std::size_t part = 1; part < validation.Parts(); ++part) {
            threads.emplace_back([&validation, part] { validation.RunPart(part); });
        }
        validation.RunPart(0);
        for (std::thread& thread : threads) {
            thread.join();
        }
        const std::vector<StandardFinding> found = validation.Finish();
        benchmark::DoNotOptimize(found.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(statement.size()));
}

std::vector<std::int64_t> Sizes() {
    const char* text = std::getenv("OFX_BENCH_SIZES");
    std::string sizes = text != nullptr ? text : "1,10,100";
    std::vector<std::int64_t> list;
    std::size_t at = 0;
    while (at < sizes.size()) {
        const std::size_t comma = std::min(sizes.find(',', at), sizes.size());
        list.push_back(std::stoll(sizes.substr(at, comma - at)));
        at = comma + 1;
    }
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    for (std::size_t layout = 0; layout < kLayouts.size(); ++layout) {
        auto* benchmark =
            benchmark::RegisterBenchmark((std::string("ValidateStandard/") + kLayouts[layout].name).c_str(),
                                         [layout](benchmark::State& state) { Validate(state, layout); });
        for (const std::int64_t size : Sizes()) {
            benchmark->Arg(size);
        }
        benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    for (std::size_t layout = 0; layout < kLayouts.size(); ++layout) {
        auto* benchmark =
            benchmark::RegisterBenchmark((std::string("ValidateStandardInParts/") + kLayouts[layout].name).c_str(),
                                         [layout](benchmark::State& state) { ValidateInParts(state, layout); });
        for (const std::int64_t size : Sizes()) {
            for (const std::int64_t parts : {2, 4, 8}) {
                benchmark->Args({size, parts});
            }
        }
        benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
