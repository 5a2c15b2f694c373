#pragma once

#include <string>

#include <QApplication>

class Executor;

// The application object: shows the main dialog modally and lets the program
// end when it closes.
class CAnalyzerApp : public QApplication {
    Q_OBJECT

public:
    // Qt takes its own options out of argc and argv; what is left is the
    // program's command line.
    // The dialog's runs are tasks of executor, the program's pool.
    CAnalyzerApp(int& argc, char** argv, Executor& executor);

    void InitInstance();

private:
    Executor& m_executor;
    std::string m_fileToOpen;  // the file named on the command line, if any
};
