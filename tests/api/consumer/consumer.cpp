// Prints how many transactions and findings a file gives; the file's run as
// the program's shells make it must tell its observer the report it gives.
#include <iostream>
#include <string>
#include <string_view>

#include <ofx-analyzer/Run.h>
#include <ofx-analyzer/ofx-analyzer.h>

namespace {

class Report : public ofxanalyzer::RunObserver {
public:
    void ReportRestarted() override { text.clear(); }
    void ReportAppended(std::string_view more) override { text.append(more); }
    void ShowMessage(const std::string&) override {}
    std::string text;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        return 64;
    }
    const ofxanalyzer::Result result = ofxanalyzer::Analyze(argv[1]);
    ofxanalyzer::ThreadPool pool(2);
    ofxanalyzer::RunOptions options;
    options.pool = &pool;
    options.parserOutputs = ofxanalyzer::ParserOutputs::None;
    Report report;
    const ofxanalyzer::Result run = ofxanalyzer::RunFile(argv[1], report, options);
    if (run.status != result.status || run.report.empty() || report.text != run.report) {
        std::cerr << "the file run gave another status or report\n";
        return 2;
    }
    std::cout << ofxanalyzer::StatusName(result.status) << " " << result.transactions.size() << " transactions "
              << result.findings.size() << " findings\n";
    return result.Ok() ? 0 : 1;
}
