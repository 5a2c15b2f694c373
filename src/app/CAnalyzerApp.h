#pragma once

#include <string>

#include <QApplication>

namespace ofxanalyzer {
class ThreadPool;
}

// The application object: shows the main dialog modally and lets the program
// end when it closes.
class CAnalyzerApp : public QApplication {
    Q_OBJECT

public:
    // Qt takes its own options out of argc and argv; what is left is the
    // program's command line.
    // The dialog's runs are tasks of pool, the program's.
    CAnalyzerApp(int& argc, char** argv, ofxanalyzer::ThreadPool& pool);

    void InitInstance();

private:
    ofxanalyzer::ThreadPool& m_pool;
    std::string m_fileToOpen;  // the file named on the command line, if any
};
