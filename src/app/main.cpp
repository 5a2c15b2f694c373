// ofx-analyzer-gui: the analysis of OFX files from a dialog window.

#include "app/CAnalyzerApp.h"

int main(int argc, char** argv) {
    CAnalyzerApp app(argc, argv);
    app.InitInstance();
    return 0;
}
