#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include <QDialog>
#include <QIcon>
#include <QStringList>
#include <QTimer>

#include "ofx-analyzer/Run.h"

class FindingsList;
class QCheckBox;
class QCloseEvent;
class QContextMenuEvent;
class QDragEnterEvent;
class QDropEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QModelIndex;
class ReportPane;
class StatementViewer;
class StatusLine;

// The main dialog: the filename field, the output pane with the findings
// list beside it, the five buttons and a status line under the pane. It
// owns FileName and ReportText, exchanges them with its controls and hands
// them to the runs, which go on a worker thread of their own: the window
// keeps answering while they work, and only shows what they report.
class CAnalyzerDlg : public QDialog {
    Q_OBJECT

public:
    // fileName is what the filename field starts with (empty, or the file the
    // program was started on). The runs are tasks of pool (the program's);
    // without one the dialog makes its own.
    explicit CAnalyzerDlg(std::string fileName, QWidget* parent = nullptr, ofxanalyzer::ThreadPool* pool = nullptr);
    // A run still going is cancelled and waited for, so that it leaves no
    // temporary file behind.
    ~CAnalyzerDlg() override;

    // True from the start of a run until its worker has ended.
    bool RunInProgress() const { return m_run != nullptr; }

    // Called on the run's thread as each stage, check or file of a later run
    // begins; a test holds a run at a known point with it.
    void SetRunGate(std::function<void(const ofxanalyzer::RunProgress&)> gate) { m_runGate = std::move(gate); }
    // The library's file run for later runs of the Analyze button, or one
    // that stands in for it (a test's, around the library's).
    using FileRun = std::function<ofxanalyzer::Result(const std::string& path, ofxanalyzer::RunObserver& observer,
                                                      const ofxanalyzer::RunOptions& options)>;
    void SetFileRun(FileRun run) { m_fileRun = std::move(run); }

    // The Exit button and the window's Close. During a run: cancel, and
    // close once the run has stopped.
    void reject() override;

protected:
    // Refused while the end box of a run is open.
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Escape cancels a run, closes the find bar, and does nothing else.
    void keyPressEvent(QKeyEvent* event) override;
    // Files and folders dropped anywhere on the window, as local paths.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Run;
    enum class RunKind { File, Directory };

    void CreateControls();
    void CreateActions();
    // Data exchange of the dialog's own members with its controls.
    void DoDataExchange(bool toMembers);
    void SetButtonsEnabled(bool enabled);
    void SetBusy(bool busy);
    void SetStatus(const std::string& text);
    void ShowMessage(const std::string& text, bool warning = false);
    void SetTitle(const std::string& path);

    void StartRun(RunKind kind);
    // The one place a run's work goes to another thread; OnRunFinished
    // follows on the interface thread.
    void StartWorker(std::function<void()> work);
    void TakeRunUpdate();
    void QueuePaneText(const std::string& bytes);
    void DrainPane();
    void ShowFindingsList();
    void OnRunFinished();
    void FinishRun();
    void CancelRun();

    void OnOK();
    void OnAnalyzeDir();
    void OnBrowse();
    bool ChooseFolder();
    void OnViewFile();
    void OnAbout();
    void OnFind();
    void FindNext(bool backward);
    void OnSaveAs();
    void OnFindingActivated(const QModelIndex& index);
    void OpenPath(const QString& path);
    void AddRecent(const QString& path);
    void StoreSettings();
    void FillRecentMenu();
    QMenu* CreateWindowMenu(QMenu* into);
    void ShowPaneMenu(const QPoint& position);
    QString StartFolder() const;

    QPushButton* AnalyzeButton = nullptr;
    std::string FileName;
    std::string ReportText;
    QIcon AppIcon;

    QLineEdit* m_fileNameField = nullptr;
    QCheckBox* m_validateBox = nullptr;
    ReportPane* m_outputPane = nullptr;
    FindingsList* m_findings = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_findBar = nullptr;
    QLineEdit* m_findField = nullptr;
    QPushButton* m_browseButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    QPushButton* m_viewFileButton = nullptr;
    QPushButton* m_analyzeDirButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QProgressBar* m_progressBar = nullptr;
    StatusLine* m_statusLine = nullptr;
    QMenu* m_recentMenu = nullptr;
    StatementViewer* m_viewer = nullptr;

    std::function<void(const ofxanalyzer::RunProgress&)> m_runGate;
    FileRun m_fileRun = ofxanalyzer::RunFile;
    std::unique_ptr<ofxanalyzer::ThreadPool> m_ownPool;
    ofxanalyzer::ThreadPool* m_pool = nullptr;
    std::unique_ptr<Run> m_run;  // after the pool: it goes first
    QStringList m_recent;        // the recent files and folders, the latest first
    QString m_lastFolder;
    std::mutex m_settingsMutex;                                // one store at a time; guards m_settingsStored
    std::uint64_t m_settingsMade = 0;                          // stores handed over (interface thread)
    std::uint64_t m_settingsStored = 0;                        // the latest store written
    std::unique_ptr<ofxanalyzer::TaskGroup> m_settingsWriter;  // after the pool: waited for first
    std::string m_paneBacklog;                                 // run text not yet in the pane, from m_backlogTaken on
    std::size_t m_backlogTaken = 0;
    bool m_drainQueued = false;
    QTimer m_updateTimer;       // takes the run's updates while it goes on
    bool m_runBoxOpen = false;  // the end box of a run is open
    bool m_closeWhenDone = false;
};
