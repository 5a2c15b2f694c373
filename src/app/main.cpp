// ofx-analyzer-gui: the analysis of OFX files from a dialog window.

#include "app/CAnalyzerApp.h"
#include "io/ProcessGuard.h"

int main(int argc, char** argv) {
    PrepareProcess();
    CAnalyzerApp app(argc, argv);
    app.InitInstance();
    return 0;
}
