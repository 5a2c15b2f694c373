// Prints how many transactions and findings a file gives.
#include <iostream>

#include <ofx-analyzer/ofx-analyzer.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        return 64;
    }
    const ofxanalyzer::Result result = ofxanalyzer::Analyze(argv[1]);
    std::cout << ofxanalyzer::StatusName(result.status) << " " << result.transactions.size() << " transactions "
              << result.findings.size() << " findings\n";
    return result.Ok() ? 0 : 1;
}
