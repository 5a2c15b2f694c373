// ofx-analyzer-gui: the analysis of OFX files from a dialog window.

#include "app/CAnalyzerApp.h"
#include "ofx-analyzer/Run.h"

int main(int argc, char** argv) {
    ofxanalyzer::PrepareProcess();
    // The program's one pool of threads; each worker keeps the parser's
    // library loaded for all the runs it takes.
    ofxanalyzer::ThreadPool pool;
    CAnalyzerApp app(argc, argv, pool);
    app.InitInstance();
    return 0;
}
