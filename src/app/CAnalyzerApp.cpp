#include "app/CAnalyzerApp.h"

#include "app/AppIcon.h"
#include "app/CAnalyzerDlg.h"

// A file manager's "Open With" names the file as the one argument; nothing
// else is read from the command line.
CAnalyzerApp::CAnalyzerApp(int& argc, char** argv)
    : QApplication(argc, argv), m_fileToOpen(argc > 1 ? argv[1] : "") {
    setWindowIcon(LoadAppIcon());
    setDesktopFileName(QStringLiteral("ofx-analyzer-gui"));
}

void CAnalyzerApp::InitInstance() {
    CAnalyzerDlg dialog(m_fileToOpen);
    dialog.exec();
}
