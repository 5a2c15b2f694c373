// The whole path of a large statement from disk to records (reading,
// normalising, tokenizing, building), and the directory run over many small
// statements. A 100 MB statement should take well under a second to load;
// a directory of 10,000 small statements a few seconds.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "analysis/AnalyzeDirectory.h"
#include "analysis/LoadStatement.h"
#include "analysis/StatementRecords.h"

namespace fs = std::filesystem;

namespace {

// A folder of its own under the temporary folder, removed at the end.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& name)
        : m_path(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        fs::create_directories(m_path);
    }
    ~ScratchDir() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// An SGML investment statement of stock purchases of the given securities,
// its elements on one line per transaction as many brokers write them.
std::string Statement(int transactions, int securities) {
    std::string text = "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX><INVSTMTMSGSRSV1><INVSTMTTRNRS>"
                       "<INVSTMTRS><INVTRANLIST>\n";
    for (int i = 0; i < transactions; ++i) {
        const std::string id = std::to_string(i);
        const std::string security = std::to_string(i % securities);
        text += "<BUYSTOCK><INVBUY><INVTRAN><FITID>" + id + "<DTTRADE>20261103</INVTRAN><SECID><UNIQUEID>" +
                security +
                "<UNIQUEIDTYPE>CUSIP</SECID><UNITS>10<UNITPRICE>2.5<COMMISSION>1<TOTAL>-26"
                "<SUBACCTSEC>CASH<SUBACCTFUND>CASH</INVBUY><BUYTYPE>BUY</BUYSTOCK>\n";
    }
    text += "</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1><SECLISTMSGSRSV1><SECLIST>\n";
    for (int i = 0; i < securities; ++i) {
        const std::string id = std::to_string(i);
        text += "<STOCKINFO><SECINFO><SECID><UNIQUEID>" + id + "<UNIQUEIDTYPE>CUSIP</SECID><SECNAME>Security " +
                id + "<TICKER>T" + id + "</SECINFO></STOCKINFO>\n";
    }
    text += "</SECLIST></SECLISTMSGSRSV1></OFX>\n";
    return text;
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

void LoadLargeStatement(benchmark::State& state) {
    ScratchDir scratch("ofx-pipeline-bench");
    const fs::path file = scratch.Path() / "large.ofx";
    const std::string text = Statement(static_cast<int>(state.range(0)), 500);
    WriteFile(file, text);
    for (auto _ : state) {
        StatementRecords records;
        LoadStatement(file.string(), records, [](std::string_view) {});
        benchmark::DoNotOptimize(records.invTrans.data());
        records.Free();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
// About 100 MB at the largest size.
BENCHMARK(LoadLargeStatement)->Arg(44000)->Arg(440000)->Unit(benchmark::kMillisecond);

// A view that shows nothing.
class SilentView : public AnalysisView {
public:
    void SetButtonsEnabled(bool) override {}
    void UpdateMembers(std::string&, std::string&) override {}
    void UpdateControls(const std::string&, const std::string&, bool) override {}
    void ShowMessage(const std::string&) override {}
};

void AnalyzeManySmallStatements(benchmark::State& state) {
    ScratchDir scratch("ofx-directory-bench");
    const std::string text = Statement(5, 3);
    for (int i = 0; i < state.range(0); ++i) {
        WriteFile(scratch.Path() / ("statement" + std::to_string(i) + ".ofx"), text);
    }
    SilentView view;
    for (auto _ : state) {
        std::string fileName = scratch.Path().string();
        std::string reportText;
        benchmark::DoNotOptimize(AnalyzeDirectory(fileName, reportText, view));
    }
}
BENCHMARK(AnalyzeManySmallStatements)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
