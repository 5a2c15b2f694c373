// ofx-analyzer-gui: the analysis of OFX files from a dialog window.

#include <functional>

#include "app/CAnalyzerApp.h"
#include "io/Executor.h"
#include "io/ProcessGuard.h"
#include "parser/ParserSession.h"

int main(int argc, char** argv) {
    PrepareProcess();
    // The program's one pool of threads; each worker keeps the parser's
    // library loaded for all the runs it takes.
    Executor executor(ProcessorsAvailable(), [](const std::function<void()>& loop) {
        const ParserLibraryHold hold;
        loop();
    });
    CAnalyzerApp app(argc, argv, executor);
    app.InitInstance();
    return 0;
}
