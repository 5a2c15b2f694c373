#include "app/CAnalyzerApp.h"

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "app/AppIcon.h"
#include "app/CAnalyzerDlg.h"

namespace {

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler only writes the signal's number into a pipe; the interface
// thread reads it from there and ends the program in order.
int g_signalPipe[2] = {-1, -1};

extern "C" void WriteSignalToPipe(int signal) {
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &number, 1);
}

}  // namespace

// A file manager's "Open With" names the file as the one argument; nothing
// else is read from the command line.
CAnalyzerApp::CAnalyzerApp(int& argc, char** argv)
    : QApplication(argc, argv), m_fileToOpen(argc > 1 ? argv[1] : "") {
    setWindowIcon(LoadAppIcon());
    setDesktopFileName(QStringLiteral("ofx-analyzer-gui"));
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &CAnalyzerApp::OnQuitSignal);
        struct sigaction action {};
        action.sa_handler = WriteSignalToPipe;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signal : kQuitSignals) {
            sigaction(signal, &action, nullptr);
        }
    }
}

// The dialog goes when its modal loop ends: a run still going is cancelled
// and waited for there, so that it leaves no temporary file behind. A quit
// signal then ends the program as it would have without the handler.
void CAnalyzerApp::InitInstance() {
    {
        CAnalyzerDlg dialog(m_fileToOpen);
        dialog.exec();
    }
    if (m_quitSignal != 0) {
        std::signal(m_quitSignal, SIG_DFL);
        std::raise(m_quitSignal);
    }
}

// Every event loop ends, a box's as well as the dialog's.
void CAnalyzerApp::OnQuitSignal() {
    unsigned char number = 0;
    if (::read(g_signalPipe[0], &number, 1) == 1 && m_quitSignal == 0) {
        m_quitSignal = number;
        exit(128 + number);
    }
}
