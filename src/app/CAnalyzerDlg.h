#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <QDialog>
#include <QIcon>
#include <QTimer>

#include "analysis/AnalysisView.h"

class QCloseEvent;
class QContextMenuEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The main dialog: the filename field, the output pane, the five buttons and
// a status line under the pane. It owns FileName and ReportText, exchanges
// them with its controls and hands them to the runs, which go on a worker
// thread of their own: the window keeps answering while they work, and only
// shows what they report.
class CAnalyzerDlg : public QDialog {
    Q_OBJECT

public:
    // fileName is what the filename field starts with (empty, or the file the
    // program was started on).
    explicit CAnalyzerDlg(std::string fileName, QWidget* parent = nullptr);
    // A run still going is cancelled and waited for, so that it leaves no
    // temporary file behind.
    ~CAnalyzerDlg() override;

    // True from the start of a run until its worker has ended.
    bool RunInProgress() const { return m_run != nullptr; }

    // What a run does to the dialog, called on the interface thread from
    // the run's view.
    void ApplyRunButtons(bool enabled);
    void ShowRunMessage(const std::string& text);

    // Called on the run's thread as each stage, check or file of a later run
    // begins; a test holds a run at a known point with it.
    void SetRunGate(std::function<void(const RunProgress&)> gate) { m_runGate = std::move(gate); }

    // Exit and Escape. While a run goes on, Escape cancels it.
    void reject() override;

protected:
    // The window's Close command: during a run it cancels the run and closes
    // once the run has stopped; refused while a box of the run is open.
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Run;
    enum class RunKind { File, Directory };

    void CreateControls();
    // Data exchange of the dialog's own members with its controls.
    void DoDataExchange(bool toMembers);
    void SetButtonsEnabled(bool enabled);
    void ShowMessage(const std::string& text);

    void StartRun(RunKind kind);
    void TakeRunUpdate();
    void AppendToPane(const std::string& bytes);
    void OnRunFinished();
    void CancelRun();

    void OnOK();
    void OnAnalyzeDir();
    void OnBrowse();
    void OnViewFile();
    void OnAbout();
    void ShowPaneMenu(const QPoint& position);

    QPushButton* AnalyzeButton = nullptr;
    std::string FileName;
    std::string ReportText;
    QIcon AppIcon;

    QLineEdit* m_fileNameField = nullptr;
    QPlainTextEdit* m_outputPane = nullptr;
    QPushButton* m_browseButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    QPushButton* m_viewFileButton = nullptr;
    QPushButton* m_analyzeDirButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_statusLine = nullptr;

    std::function<void(const RunProgress&)> m_runGate;
    std::unique_ptr<Run> m_run;
    std::string m_heldBack;     // the end of the run's text after its last line break
    QTimer m_updateTimer;       // takes the run's updates while it goes on
    bool m_runBoxOpen = false;  // a box of the run is open
    bool m_closeWhenDone = false;
};
