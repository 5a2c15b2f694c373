#include "app/CAnalyzerApp.h"

#include "app/AppIcon.h"
#include "app/CAnalyzerDlg.h"

// A file manager's "Open With" names the file as the one argument; nothing
// else is read from the command line. The quit signals are the signal
// thread's (PrepareProcess): it removes the run's temporary files and ends
// the program, and a signal ignored at the start (nohup) stays ignored.
CAnalyzerApp::CAnalyzerApp(int& argc, char** argv, ofxanalyzer::ThreadPool& pool)
    : QApplication(argc, argv), m_pool(pool), m_fileToOpen(argc > 1 ? argv[1] : "") {
    setWindowIcon(LoadAppIcon());
    setDesktopFileName(QStringLiteral("ofx-analyzer-gui"));
}

// The dialog goes when its modal loop ends: a run still going is cancelled
// and waited for there, so that it leaves no temporary file behind.
void CAnalyzerApp::InitInstance() {
    CAnalyzerDlg dialog(m_fileToOpen, nullptr, &m_pool);
    dialog.exec();
}
