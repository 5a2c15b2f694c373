#include "app/CAnalyzerDlg.h"

#include <exception>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QSet>
#include <QSettings>
#include <QSplitter>
#include <QStyle>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include "app/AppIcon.h"
#include "app/CAboutBox.h"
#include "app/DialogAnalysisView.h"
#include "app/DialogUnits.h"
#include "app/FindingsList.h"
#include "app/MessageCaption.h"
#include "app/ReportPane.h"
#include "app/RunSummary.h"
#include "app/StatementViewer.h"
#include "app/StatusLine.h"
#include "ofx-analyzer/Run.h"

namespace {

constexpr const char* kAboutMenuText = "&About Tallora OFX Data Analyzer...";
constexpr const char* kProgramName = "Tallora OFX Data Analyzer";
constexpr const char* kEmptyFolderField =
    "Type the folder to analyze in the Filename field, or choose one with Analyze Folder in the window's menu.";
// Where the dialog keeps the recent files and the last folder used.
constexpr const char* kSettingsOrganization = "Tallora";
constexpr const char* kSettingsApplication = "ofx-analyzer-gui";
constexpr const char* kRecentKey = "recentFiles";
constexpr const char* kLastFolderKey = "lastFolder";
constexpr const char* kValidateKey = "checkAgainstStandard";
constexpr int kRecentLimit = 8;
// The pane takes a run's text in pieces of about this many bytes, one per
// turn of the event loop, so that a report of hundreds of thousands of lines
// never holds the interface for long (a piece of 64 KiB takes 5 to 15 ms
// while the run's checks keep every processor busy).
constexpr std::size_t kPaneBlock = 64 << 10;

// The members hold bytes, the controls text: the field goes through the
// platform's file-name encoding, so a path keeps its bytes.
QString FieldText(const std::string& fileName) { return QFile::decodeName(QByteArray::fromStdString(fileName)); }

std::string FieldBytes(const QString& text) { return QFile::encodeName(text).toStdString(); }

// The report's lines end in CR LF; the pane holds them as line breaks, and a
// report read back from it ends its lines in CR LF again. Reports quote the
// file's own values, which OFX 1.x files mostly write in a single-byte
// character set: text that is not UTF-8 is shown as Latin-1, byte by byte,
// rather than as replacement characters.
QString PaneText(const std::string& reportText) {
    const QByteArray bytes = QByteArray::fromStdString(reportText);
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    QString text = fromUtf8(bytes);
    if (fromUtf8.hasError()) {
        text = QString::fromLatin1(bytes);
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string PaneBytes(const QString& paneText) {
    QString text = paneText;
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text.toUtf8().toStdString();
}

}  // namespace

// One run: its worker, its view and its own members, which the dialog takes
// over once the worker has ended.
struct CAnalyzerDlg::Run {
    RunKind kind = RunKind::File;
    std::unique_ptr<DialogAnalysisView> view;
    std::unique_ptr<ofxanalyzer::TaskGroup> worker;
    bool ended = false;  // the worker has ended; the pane may still be taking its text
    std::string fileName;
    std::string reportText;
    ofxanalyzer::Result fileResult;
    ofxanalyzer::DirectoryResult directoryResult;
    std::string failure;  // what ended the run unexpectedly
};

CAnalyzerDlg::CAnalyzerDlg(std::string fileName, QWidget* parent, ofxanalyzer::ThreadPool* pool)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      FileName(std::move(fileName)),
      AppIcon(LoadAppIcon()) {
    if (pool == nullptr) {
        m_ownPool = std::make_unique<ofxanalyzer::ThreadPool>();
        pool = m_ownPool.get();
    }
    m_pool = pool;
    m_settingsWriter = std::make_unique<ofxanalyzer::TaskGroup>(m_pool);
    const QSettings settings(QString::fromLatin1(kSettingsOrganization), QString::fromLatin1(kSettingsApplication));
    m_recent = settings.value(QString::fromLatin1(kRecentKey)).toStringList();
    m_lastFolder = settings.value(QString::fromLatin1(kLastFolderKey)).toString();
    SetTitle({});
    setWindowIcon(AppIcon);
    setAcceptDrops(true);
    CreateControls();
    CreateActions();
    DoDataExchange(false);
    m_fileNameField->setFocus();
    m_updateTimer.setInterval(50);
    connect(&m_updateTimer, &QTimer::timeout, this, &CAnalyzerDlg::TakeRunUpdate);
}

CAnalyzerDlg::~CAnalyzerDlg() {
    if (m_run && m_run->worker) {
        m_run->view->RequestCancel();
        m_run->worker->Wait();
    }
    // An opener still running is ended with the window; its end is then no
    // longer the window's to report (a box from a window being destroyed
    // would wait for an answer nobody can give).
    for (QProcess* opener : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        opener->disconnect(this);
    }
}

// The controls of the template in a layout that keeps its proportions: the
// template's size (in dialog units of the window's font) is the default and
// the least size, and the pane takes any room beyond it. The tab order
// follows the window from top left to bottom right.
void CAnalyzerDlg::CreateControls() {
    auto* fileNameLabel = new QLabel(QStringLiteral("&Filename:"), this);
    fileNameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_fileNameField = new QLineEdit(this);
    m_fileNameField->setObjectName(QStringLiteral("fileNameField"));
    m_fileNameField->setAcceptDrops(false);  // a drop is the window's: a path, never spliced text
    fileNameLabel->setBuddy(m_fileNameField);

    // Remembered between runs and sessions.
    m_validateBox = new QCheckBox(QStringLiteral("Also check against the OFX &standard"), this);
    m_validateBox->setObjectName(QStringLiteral("validateBox"));
    m_validateBox->setChecked(
        QSettings(QString::fromLatin1(kSettingsOrganization), QString::fromLatin1(kSettingsApplication))
            .value(QString::fromLatin1(kValidateKey), false)
            .toBool());
    connect(m_validateBox, &QCheckBox::toggled, this, [](bool checked) {
        QSettings(QString::fromLatin1(kSettingsOrganization), QString::fromLatin1(kSettingsApplication))
            .setValue(QString::fromLatin1(kValidateKey), checked);
    });

    m_browseButton = new QPushButton(QStringLiteral("&Browse..."), this);
    m_browseButton->setObjectName(QStringLiteral("browseButton"));
    AnalyzeButton = new QPushButton(QStringLiteral("&Analyze"), this);
    AnalyzeButton->setObjectName(QStringLiteral("analyzeButton"));
    AnalyzeButton->setDefault(true);
    m_analyzeDirButton = new QPushButton(QStringLiteral("Analyze &Dir"), this);
    m_analyzeDirButton->setObjectName(QStringLiteral("analyzeDirButton"));
    m_viewFileButton = new QPushButton(QStringLiteral("&View File"), this);
    m_viewFileButton->setObjectName(QStringLiteral("viewFileButton"));
    m_exitButton = new QPushButton(QStringLiteral("E&xit"), this);
    m_exitButton->setObjectName(QStringLiteral("exitButton"));

    auto* outputLabel = new QLabel(QStringLiteral("&Output:"), this);
    outputLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_outputPane = new ReportPane(this);
    m_outputPane->setObjectName(QStringLiteral("outputPane"));
    m_outputPane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_outputPane->setContextMenuPolicy(Qt::CustomContextMenu);
    m_outputPane->setAcceptDrops(false);
    m_outputPane->viewport()->setAcceptDrops(false);
    outputLabel->setBuddy(m_outputPane);

    // The findings list shows once a run has begun (ShowFindingsList); the
    // pane keeps any room the window gains.
    m_findings = new FindingsList(this);
    m_findings->viewport()->setAcceptDrops(false);
    m_findings->hide();
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_outputPane);
    m_splitter->addWidget(m_findings);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);

    m_findBar = new QWidget(this);
    m_findBar->setObjectName(QStringLiteral("findBar"));
    auto* findLabel = new QLabel(QStringLiteral("Find:"), m_findBar);
    m_findField = new QLineEdit(m_findBar);
    m_findField->setObjectName(QStringLiteral("findField"));
    m_findField->setPlaceholderText(QStringLiteral("Enter or F3: next; Shift+F3: previous"));
    m_findField->installEventFilter(this);
    auto* findLayout = new QHBoxLayout(m_findBar);
    findLayout->setContentsMargins(0, 0, 0, 0);
    findLayout->addWidget(findLabel);
    findLayout->addWidget(m_findField, 1);
    m_findBar->hide();

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("runProgress"));
    m_progressBar->setTextVisible(false);
    m_statusLine = new StatusLine(this);
    m_statusLine->setObjectName(QStringLiteral("statusLine"));
    m_cancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setAutoDefault(false);
    m_cancelButton->setCursor(Qt::ArrowCursor);
    // Hidden between runs, keeping their room so that the pane stays put.
    for (QWidget* idle : {static_cast<QWidget*>(m_progressBar), static_cast<QWidget*>(m_cancelButton)}) {
        QSizePolicy policy = idle->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        idle->setSizePolicy(policy);
        idle->hide();
    }

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {AnalyzeButton, m_analyzeDirButton, m_viewFileButton, m_exitButton}) {
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* status = new QHBoxLayout;
    status->addWidget(m_statusLine, 1);
    status->addWidget(m_progressBar);
    status->addWidget(m_cancelButton);

    auto* grid = new QGridLayout(this);
    grid->addWidget(fileNameLabel, 0, 0);
    grid->addWidget(m_fileNameField, 0, 1);
    grid->addWidget(m_browseButton, 0, 2);
    grid->addWidget(m_validateBox, 1, 1, 1, 2);
    grid->addWidget(outputLabel, 2, 0);
    grid->addWidget(m_splitter, 2, 1, 2, 1);
    grid->addLayout(buttons, 2, 2);
    grid->addWidget(m_findBar, 4, 1, 1, 2);
    grid->addLayout(status, 5, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);

    setTabOrder(m_fileNameField, m_browseButton);
    setTabOrder(m_browseButton, m_validateBox);
    setTabOrder(m_validateBox, AnalyzeButton);
    setTabOrder(AnalyzeButton, m_analyzeDirButton);
    setTabOrder(m_analyzeDirButton, m_viewFileButton);
    setTabOrder(m_viewFileButton, m_exitButton);
    setTabOrder(m_exitButton, m_outputPane);
    setTabOrder(m_outputPane, m_findings);
    setTabOrder(m_findings, m_findField);
    setTabOrder(m_findField, m_cancelButton);

    const DialogUnits units(font());
    m_progressBar->setFixedWidth(units.ToPixelsX(60));
    m_outputPane->setTabStopDistance(QFontMetricsF(m_outputPane->font()).horizontalAdvance(QLatin1Char(' ')) * 8);
    const QSize least = units.ToPixels(361, 175).expandedTo(grid->totalMinimumSize());
    setMinimumSize(least);
    resize(least);

    connect(m_browseButton, &QPushButton::clicked, this, &CAnalyzerDlg::OnBrowse);
    connect(AnalyzeButton, &QPushButton::clicked, this, &CAnalyzerDlg::OnOK);
    connect(m_exitButton, &QPushButton::clicked, this, &CAnalyzerDlg::reject);
    connect(m_viewFileButton, &QPushButton::clicked, this, &CAnalyzerDlg::OnViewFile);
    connect(m_analyzeDirButton, &QPushButton::clicked, this, &CAnalyzerDlg::OnAnalyzeDir);
    connect(m_cancelButton, &QPushButton::clicked, this, &CAnalyzerDlg::CancelRun);
    connect(m_outputPane, &QWidget::customContextMenuRequested, this, &CAnalyzerDlg::ShowPaneMenu);
    connect(m_findings, &QTreeView::activated, this, &CAnalyzerDlg::OnFindingActivated);
}

// The window's commands, with their keys anywhere in it; the window menu
// and the pane's menu offer them too.
void CAnalyzerDlg::CreateActions() {
    const auto add = [this](const char* name, const char* text, const QList<QKeySequence>& keys, auto slot) {
        auto* action = new QAction(QString::fromLatin1(text), this);
        action->setObjectName(QLatin1String(name));
        action->setShortcuts(keys);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        return action;
    };
    add("findAction", "&Find...", {QKeySequence::Find}, [this] { OnFind(); });
    add("findNextAction", "Find &Next", {QKeySequence::FindNext}, [this] { FindNext(false); });
    add("findPreviousAction", "Find &Previous", {QKeySequence::FindPrevious}, [this] { FindNext(true); });
    add("saveAction", "&Save Report As...", {QKeySequence::Save, QKeySequence::SaveAs}, [this] { OnSaveAs(); });
    add("chooseFolderAction", "Analyze F&older...", {}, [this] {
        if (!m_run && ChooseFolder()) {
            StartRun(RunKind::Directory);
        }
    });
    m_recentMenu = new QMenu(QStringLiteral("&Recent Files"), this);
    m_recentMenu->setObjectName(QStringLiteral("recentMenu"));
    connect(m_recentMenu, &QMenu::aboutToShow, this, &CAnalyzerDlg::FillRecentMenu);
    // The same list from the end of the filename field.
    auto* recent = new QAction(style()->standardIcon(QStyle::SP_ArrowDown), QStringLiteral("Recent Files"), this);
    recent->setObjectName(QStringLiteral("recentFilesAction"));
    recent->setToolTip(QStringLiteral("Recent files and folders"));
    connect(recent, &QAction::triggered, this, [this] {
        if (m_recentMenu->isEnabled()) {
            m_recentMenu->popup(m_fileNameField->mapToGlobal(m_fileNameField->rect().bottomRight()) -
                                QPoint(m_recentMenu->sizeHint().width(), 0));
        }
    });
    m_fileNameField->addAction(recent, QLineEdit::TrailingPosition);
}

QMenu* CAnalyzerDlg::CreateWindowMenu(QMenu* menu) {
    for (const char* name : {"findAction", "findNextAction", "saveAction", "chooseFolderAction"}) {
        menu->addAction(findChild<QAction*>(QLatin1String(name)));
    }
    FillRecentMenu();
    menu->addMenu(m_recentMenu);
    menu->addSeparator();
    menu->addAction(QString::fromLatin1(kAboutMenuText), this, &CAnalyzerDlg::OnAbout);
    return menu;
}

void CAnalyzerDlg::SetButtonsEnabled(bool enabled) {
    for (QPushButton* button : {m_browseButton, AnalyzeButton, m_analyzeDirButton, m_exitButton, m_viewFileButton}) {
        button->setEnabled(enabled);
    }
    m_validateBox->setEnabled(enabled);
    for (const char* name : {"saveAction", "chooseFolderAction"}) {
        findChild<QAction*>(QLatin1String(name))->setEnabled(enabled);
    }
    m_recentMenu->setEnabled(enabled);
}

// The busy cursor over the whole window, the text controls included, which
// have cursors of their own; Cancel keeps the arrow.
void CAnalyzerDlg::SetBusy(bool busy) {
    if (busy) {
        setCursor(Qt::BusyCursor);
        for (QWidget* control : {static_cast<QWidget*>(m_fileNameField), m_outputPane->viewport(),
                                 m_findings->viewport(), static_cast<QWidget*>(m_findField)}) {
            control->setCursor(Qt::BusyCursor);
        }
        return;
    }
    unsetCursor();
    m_findings->viewport()->unsetCursor();
    for (QWidget* control :
         {static_cast<QWidget*>(m_fileNameField), m_outputPane->viewport(), static_cast<QWidget*>(m_findField)}) {
        control->setCursor(Qt::IBeamCursor);
    }
}

void CAnalyzerDlg::SetStatus(const std::string& text) { m_statusLine->SetStatus(QString::fromStdString(text)); }

void CAnalyzerDlg::ShowMessage(const std::string& text, bool warning) {
    QMessageBox box(warning ? QMessageBox::Warning : QMessageBox::Information, QString::fromLatin1(kMessageCaption),
                    QString::fromLocal8Bit(QByteArray::fromStdString(text)), QMessageBox::Ok, this);
    box.exec();
}

// "sample.ofx — Tallora OFX Data Analyzer": the file or folder of the last run.
void CAnalyzerDlg::SetTitle(const std::string& path) {
    QString name = QFileInfo(FieldText(path)).fileName();
    if (name.isEmpty() && !path.empty()) {
        name = QDir(FieldText(path)).dirName();
    }
    setWindowTitle(name.isEmpty() ? QString::fromLatin1(kProgramName)
                                  : name + QStringLiteral(" \u2014 ") + QString::fromLatin1(kProgramName));
}

void CAnalyzerDlg::reject() {
    if (m_run) {
        // Exit then closes the window as soon as the run has ended.
        m_closeWhenDone = true;
        CancelRun();
        return;
    }
    if (m_runBoxOpen) {
        return;
    }
    QDialog::reject();
}

void CAnalyzerDlg::closeEvent(QCloseEvent* event) {
    if (m_runBoxOpen) {
        event->ignore();
        return;
    }
    if (m_run) {
        event->ignore();
        m_closeWhenDone = true;
        CancelRun();
        return;
    }
    QDialog::closeEvent(event);
}

void CAnalyzerDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_run) {
            CancelRun();
        } else if (m_findBar->isVisible()) {
            m_findBar->hide();
            m_outputPane->setFocus();
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Enter in the find field finds the next match (Shift+Enter the one before)
// rather than pressing the default button.
bool CAnalyzerDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_findField && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            FindNext(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

// The first local path of a drag, or empty when it carries none.
QString DroppedPath(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) {
        return {};
    }
    const QUrl url = data->urls().constFirst();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

void CAnalyzerDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (!m_run && !m_runBoxOpen && !DroppedPath(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void CAnalyzerDlg::dropEvent(QDropEvent* event) {
    const QString path = DroppedPath(event->mimeData());
    if (m_run || m_runBoxOpen || path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // After the drop has been answered, so the file manager is not kept waiting.
    QTimer::singleShot(0, this, [this, path] { OpenPath(path); });
}

// A file analyses; a folder goes to Analyze Dir.
void CAnalyzerDlg::OpenPath(const QString& path) {
    if (m_run || m_runBoxOpen) {
        return;
    }
    m_fileNameField->setText(path);
    StartRun(QFileInfo(path).isDir() ? RunKind::Directory : RunKind::File);
}

// Window managers own the title-bar menu, so the window's commands live in a
// window menu of the dialog's own, on its background, and in the pane's menu.
void CAnalyzerDlg::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("windowMenu"));
    CreateWindowMenu(&menu);
    menu.exec(event->globalPos());
}

void CAnalyzerDlg::ShowPaneMenu(const QPoint& position) {
    std::unique_ptr<QMenu> menu(m_outputPane->createStandardContextMenu(position));
    menu->setObjectName(QStringLiteral("paneMenu"));
    menu->addSeparator();
    CreateWindowMenu(menu.get());
    menu->exec(m_outputPane->viewport()->mapToGlobal(position));
}

void CAnalyzerDlg::DoDataExchange(bool toMembers) {
    if (toMembers) {
        FileName = FieldBytes(m_fileNameField->text());
        ReportText = PaneBytes(m_outputPane->toPlainText());
    } else {
        m_fileNameField->setText(FieldText(FileName));
        m_outputPane->setPlainText(PaneText(ReportText));
    }
}

void CAnalyzerDlg::OnOK() { StartRun(RunKind::File); }

// An empty field asks for the folder with the folder chooser.
void CAnalyzerDlg::OnAnalyzeDir() {
    if (m_fileNameField->text().isEmpty() && !ChooseFolder()) {
        return;
    }
    StartRun(RunKind::Directory);
}

// What the field names is checked first: a problem is said in the status
// line and a box, and the report of the run before stays in the pane. The
// run then reads the controls' texts as they stand and works on its own
// copies of them on a worker thread; the window only shows what it reports.
void CAnalyzerDlg::StartRun(RunKind kind) {
    if (m_run || m_runBoxOpen) {
        return;
    }
    const std::string field = FieldBytes(m_fileNameField->text());
    const std::string problem = kind == RunKind::File ? FileProblem(field)
                                : field.empty()       ? std::string(kEmptyFolderField)
                                                      : FolderProblem(field.back() == '/' ? field : field + '/');
    if (!problem.empty()) {
        SetStatus(problem);
        ShowMessage(problem, true);
        return;
    }
    AddRecent(m_fileNameField->text());
    m_run = std::make_unique<Run>();
    Run& run = *m_run;
    run.kind = kind;
    run.fileName = field;
    run.view = std::make_unique<DialogAnalysisView>();
    run.view->SetProgressGate(m_runGate);
    m_paneBacklog.clear();
    m_backlogTaken = 0;

    SetTitle(field);
    SetButtonsEnabled(false);
    SetBusy(true);
    m_closeWhenDone = false;
    m_progressBar->setRange(0, 0);
    m_progressBar->show();
    m_cancelButton->setEnabled(true);
    m_cancelButton->show();
    SetStatus({});
    m_updateTimer.start();

    // The texts of the findings list are the file's bytes, shown as the
    // report shows them.
    ofxanalyzer::RunOptions options;
    options.analysis.validate = m_validateBox->isChecked();
    options.pool = m_pool;
    options.textsAsInFile = true;
    StartWorker([&run, options, fileRun = m_fileRun] {
        if (run.kind == RunKind::File) {
            run.fileResult = fileRun(run.fileName, *run.view, options);
            run.fileName = run.fileResult.path;
            run.reportText = std::move(run.fileResult.report);
            if (run.fileResult.status == ofxanalyzer::Status::Failed) {
                run.failure = run.fileResult.error;
            }
        } else {
            run.directoryResult = ofxanalyzer::RunDirectory(run.fileName, *run.view, options);
            run.fileName = run.directoryResult.path;
            run.reportText = std::move(run.directoryResult.report);
            run.failure = run.directoryResult.error;
        }
    });
}

void CAnalyzerDlg::StartWorker(std::function<void()> work) {
    Run& run = *m_run;
    run.worker = std::make_unique<ofxanalyzer::TaskGroup>(m_pool);
    const bool started = run.worker->RunElsewhere([this, &run, work = std::move(work)] {
        try {
            work();
        } catch (const std::exception& error) {
            run.failure = error.what();
        } catch (...) {
            run.failure = "unknown error";
        }
        QMetaObject::invokeMethod(
            this, [this] { OnRunFinished(); }, Qt::QueuedConnection);
    });
    if (!started) {
        run.failure = "no thread could be started for the run";
        QMetaObject::invokeMethod(
            this, [this] { OnRunFinished(); }, Qt::QueuedConnection);
    }
}

void CAnalyzerDlg::TakeRunUpdate() {
    if (!m_run) {
        return;
    }
    DialogAnalysisView::Update update = m_run->view->TakeUpdate();
    if (update.field) {
        m_fileNameField->setText(FieldText(*update.field));
    }
    if (update.resetPane) {
        m_outputPane->clear();
        m_findings->Clear();
        ShowFindingsList();
        m_paneBacklog = std::move(update.paneText);
        m_backlogTaken = 0;
    } else {
        m_paneBacklog += update.paneText;
    }
    if (update.progress) {
        const RunProgress& progress = *update.progress;
        const ProgressBarSteps steps = ProgressBarFor(progress);
        m_progressBar->setRange(0, static_cast<int>(steps.maximum));
        m_progressBar->setValue(static_cast<int>(steps.value));
        if (m_cancelButton->isEnabled()) {
            SetStatus(ProgressText(progress));
        }
    }
    DrainPane();
}

// One piece of the run's text into the pane, ending at a line break, and the
// next piece after the events that have come meanwhile. Once the run has
// ended and the pane holds all of its text, the run is finished.
void CAnalyzerDlg::DrainPane() {
    m_drainQueued = false;
    const std::string_view rest = std::string_view(m_paneBacklog).substr(m_backlogTaken);
    if (!rest.empty()) {
        std::size_t take = rest.size();
        if (take > kPaneBlock) {
            // At a line break, so that no line end or character is cut.
            std::size_t lineEnd = rest.rfind('\n', kPaneBlock);
            if (lineEnd == std::string_view::npos) {
                lineEnd = rest.find('\n', kPaneBlock);
            }
            take = lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1;
        }
        m_outputPane->AppendAtEnd(PaneText(std::string(rest.substr(0, take))));
        m_backlogTaken += take;
        if (m_backlogTaken == m_paneBacklog.size()) {
            m_paneBacklog.clear();
            m_backlogTaken = 0;
        }
    }
    if (m_backlogTaken < m_paneBacklog.size()) {
        if (!m_drainQueued) {
            m_drainQueued = true;
            QTimer::singleShot(0, this, &CAnalyzerDlg::DrainPane);
        }
        return;
    }
    if (m_run && m_run->ended) {
        FinishRun();
    }
}

// The findings list comes into view with the first run's report, while the
// pane is empty, and stays: narrowing a pane that holds a large report lays
// all of its lines out anew (50 ms for 120,000 lines).
void CAnalyzerDlg::ShowFindingsList() {
    if (m_findings->isHidden()) {
        m_findings->show();
        const int width = m_splitter->width();
        m_splitter->setSizes({width * 3 / 5, width - width * 3 / 5});
    }
}

void CAnalyzerDlg::OnRunFinished() {
    m_run->worker->Wait();
    m_run->ended = true;
    m_updateTimer.stop();
    TakeRunUpdate();
}

// The run has ended and the pane holds its report: the status line and the
// end box say what it came to, what was written and what could not be; the
// buttons come back once the box is closed.
void CAnalyzerDlg::FinishRun() {
    const std::unique_ptr<Run> run = std::move(m_run);
    SetBusy(false);
    m_cancelButton->hide();

    std::string summary;
    std::string box;
    bool warning = false;
    bool completed = false;
    const std::vector<std::string> messages = run->view->Messages();
    for (const std::string& message : messages) {
        box += (box.empty() ? "" : "\n\n") + message;
    }
    if (!run->failure.empty()) {
        summary = "The run stopped: " + run->failure;
        box = summary;
        warning = true;
    } else if (run->kind == RunKind::File) {
        FileName = run->fileName;
        ReportText = run->reportText;
        const ofxanalyzer::Result& result = run->fileResult;
        const std::vector<std::string> unwritten = UnwrittenParserOutputs(result.parserReport);
        const auto fileNames = [](const std::vector<std::string>& paths) {
            std::vector<std::string> names;
            names.reserve(paths.size());
            for (const std::string& path : paths) {
                names.push_back(path.substr(path.rfind('/') + 1));
            }
            return names;
        };
        summary = FileRunSummary(result.status, ReportText, fileNames(result.writtenOutputs), fileNames(unwritten),
                                 unwritten.empty() ? std::string() : WriteProblem(unwritten.front()));
        const ofxanalyzer::Status status = result.status;
        completed = status == ofxanalyzer::Status::Completed;
        warning = !completed || !unwritten.empty();
        if (status == ofxanalyzer::Status::FailedRead && box.empty()) {
            box = summary;
        } else if (!unwritten.empty()) {
            box += "\n\n" + summary;
        }
        if (status == ofxanalyzer::Status::Cancelled) {
            box.clear();
        }
        m_findings->ShowFindings(result);
    } else {
        FileName = run->fileName;
        ReportText = run->reportText;
        const ofxanalyzer::DirectoryResult& outcome = run->directoryResult;
        summary = DirectoryRunSummary(
            outcome, run->view->FilesDelivered(),
            outcome.unwrittenReports.empty() ? std::string() : WriteProblem(outcome.unwrittenReports.front()));
        completed = !outcome.cancelled;
        warning = !outcome.unwrittenReports.empty() || !outcome.unreadableFiles.empty() || outcome.outOfMemory;
        if (warning && !box.empty()) {
            box += "\n\n" + summary;
        }
        // The files that got a .OUT stand out in the pane's list, and the
        // findings list holds their reports, to be opened.
        // One edit of the pane's text for all of them: an edit a line had the
        // pane lay itself out anew for each (150 ms for 5,000 reports).
        QSet<QString> written;
        written.reserve(qsizetype(outcome.writtenReports.size()));
        for (const std::string& path : outcome.writtenReports) {
            written.insert(FieldText(path));
        }
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        QTextCursor cursor(m_outputPane->document());
        cursor.beginEditBlock();
        for (QTextBlock block = m_outputPane->document()->begin(); block.isValid() && !written.empty();
             block = block.next()) {
            const QString line = block.text();
            if (line.startsWith(QLatin1Char('\t')) && line.size() > 5 &&
                written.contains(line.mid(1, line.size() - 5) + QStringLiteral(".OUT"))) {
                cursor.setPosition(block.position());
                cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
                cursor.mergeCharFormat(bold);
            }
        }
        cursor.endEditBlock();
        m_findings->ShowReports(outcome.writtenReports);
    }
    if (m_findings->RowCount() > 0) {
        ShowFindingsList();  // in view since the run's report began, but for a run that never began it
    }
    SetStatus(summary);
    // The bar ends full at the end of a run; after a failure or a cancel it
    // stops where it was.
    if (completed) {
        m_progressBar->setRange(0, 1);
        m_progressBar->setValue(1);
    } else if (m_progressBar->maximum() == 0) {
        m_progressBar->setRange(0, 1);
        m_progressBar->setValue(0);
    }

    if (m_closeWhenDone) {
        QDialog::reject();
        return;
    }
    if (!box.empty()) {
        m_runBoxOpen = true;
        ShowMessage(box, warning);
        m_runBoxOpen = false;
    }
    m_progressBar->hide();
    SetButtonsEnabled(true);
}

void CAnalyzerDlg::CancelRun() {
    if (!m_run || m_run->ended) {
        return;
    }
    m_run->view->RequestCancel();
    m_cancelButton->setEnabled(false);
    SetStatus("Stopping at the next stage or file...");
}

// The field's folder when it names one that exists, else the folder used last.
QString CAnalyzerDlg::StartFolder() const {
    const QString field = m_fileNameField->text();
    if (!field.isEmpty()) {
        const QFileInfo named(field);
        QString folder = named.isDir() ? named.absoluteFilePath() : named.absolutePath();
        if (QFileInfo(folder).isDir()) {
            return folder;
        }
    }
    return QFileInfo(m_lastFolder).isDir() ? m_lastFolder : QString();
}

// After Cancel the field keeps what the user typed.
void CAnalyzerDlg::OnBrowse() {
    QFileDialog picker(this);
    picker.setAcceptMode(QFileDialog::AcceptOpen);
    picker.setFileMode(QFileDialog::ExistingFile);
    picker.setNameFilters({QStringLiteral("OFX Files (*.ofx)"), QStringLiteral("All Files (*)")});
    picker.setDefaultSuffix(QStringLiteral("OFX"));
    if (const QString folder = StartFolder(); !folder.isEmpty()) {
        picker.setDirectory(folder);
    }
    picker.selectFile(QStringLiteral("*.OFX"));
    if (picker.exec() == QDialog::Accepted) {
        FileName = FieldBytes(picker.selectedFiles().constFirst());
        m_fileNameField->setText(FieldText(FileName));
        m_lastFolder = QFileInfo(m_fileNameField->text()).absolutePath();
        StoreSettings();
    }
}

// The folder chooser of Analyze Dir: true when a folder was chosen, which
// then fills the field.
bool CAnalyzerDlg::ChooseFolder() {
    QFileDialog picker(this, QStringLiteral("Folder to Analyze"));
    picker.setObjectName(QStringLiteral("folderChooser"));
    picker.setAcceptMode(QFileDialog::AcceptOpen);
    picker.setFileMode(QFileDialog::Directory);
    picker.setOption(QFileDialog::ShowDirsOnly);
    if (const QString folder = StartFolder(); !folder.isEmpty()) {
        picker.setDirectory(folder);
    }
    if (picker.exec() != QDialog::Accepted || picker.selectedFiles().isEmpty()) {
        return false;
    }
    const QString chosen = picker.selectedFiles().constFirst();
    m_fileNameField->setText(chosen);
    m_lastFolder = QFileInfo(chosen).absoluteFilePath();
    StoreSettings();
    return true;
}

// The recent files and folders, the latest first, each once.
void CAnalyzerDlg::AddRecent(const QString& path) {
    const QFileInfo named(path);
    const QString absolute = named.absoluteFilePath();
    m_recent.removeAll(absolute);
    m_recent.prepend(absolute);
    while (m_recent.size() > kRecentLimit) {
        m_recent.removeLast();
    }
    m_lastFolder = named.isDir() ? absolute : named.absolutePath();
    StoreSettings();
}

// The recent files and the last folder are stored by a task: the settings
// file is synced to the disk as it is replaced, which after a run that wrote
// hundreds of megabytes waits for their writeback, a good part of a second.
// Each store holds the whole state; one that finds a later one written
// already is dropped.
void CAnalyzerDlg::StoreSettings() {
    const std::uint64_t generation = ++m_settingsMade;
    auto store = [this, generation, recent = m_recent, folder = m_lastFolder] {
        const std::lock_guard lock(m_settingsMutex);
        if (generation <= m_settingsStored) {
            return;
        }
        m_settingsStored = generation;
        QSettings settings(QString::fromLatin1(kSettingsOrganization), QString::fromLatin1(kSettingsApplication));
        settings.setValue(QString::fromLatin1(kRecentKey), recent);
        settings.setValue(QString::fromLatin1(kLastFolderKey), folder);
    };
    if (!m_settingsWriter->RunElsewhere(store)) {
        store();
    }
}

void CAnalyzerDlg::FillRecentMenu() {
    m_recentMenu->clear();
    const QStringList& recent = m_recent;
    for (int i = 0; i < recent.size(); ++i) {
        const QString& path = recent[i];
        QString text = path;
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(text), this, [this, path] { OpenPath(path); });
    }
    if (recent.isEmpty()) {
        m_recentMenu->addAction(QStringLiteral("(none)"))->setEnabled(false);
    }
}

void CAnalyzerDlg::OnFind() {
    m_findBar->show();
    m_findField->setFocus();
    m_findField->selectAll();
}

void CAnalyzerDlg::FindNext(bool backward) {
    if (m_findField->text().isEmpty()) {
        OnFind();
        return;
    }
    m_findBar->show();
    const bool found = m_outputPane->FindText(m_findField->text(), backward);
    if (!found) {
        SetStatus("Not found: " + m_findField->text().toStdString());
    }
}

// The report as the run wrote it, its bytes and CR LF line ends, into a
// file of the user's choice, replaced whole or not at all.
void CAnalyzerDlg::OnSaveAs() {
    if (m_run) {
        return;
    }
    QFileDialog picker(this, QStringLiteral("Save Report As"));
    picker.setObjectName(QStringLiteral("saveChooser"));
    picker.setAcceptMode(QFileDialog::AcceptSave);
    picker.setFileMode(QFileDialog::AnyFile);
    picker.setNameFilters({QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")});
    picker.setDefaultSuffix(QStringLiteral("txt"));
    if (const QString folder = StartFolder(); !folder.isEmpty()) {
        picker.setDirectory(folder);
    }
    const QFileInfo analysed(FieldText(FileName));
    picker.selectFile((analysed.completeBaseName().isEmpty() ? QStringLiteral("report") : analysed.completeBaseName()) +
                      QStringLiteral(" report.txt"));
    if (picker.exec() != QDialog::Accepted || picker.selectedFiles().isEmpty()) {
        return;
    }
    const QString target = picker.selectedFiles().constFirst();
    const std::string report = ReportText.empty() ? PaneBytes(m_outputPane->toPlainText()) : ReportText;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(report.data(), qint64(report.size())) != qint64(report.size()) ||
        !file.commit()) {
        const std::string problem =
            "The report could not be saved to " + FieldBytes(target) + ": " + file.errorString().toStdString();
        SetStatus(problem);
        ShowMessage(problem, true);
        return;
    }
    SetStatus("Saved the report to " + FieldBytes(target));
}

void CAnalyzerDlg::OnFindingActivated(const QModelIndex& index) {
    const FindingsList::Place place = m_findings->PlaceAt(index);
    if (place.path.empty()) {
        return;
    }
    if (m_viewer == nullptr) {
        m_viewer = new StatementViewer(this);
    }
    m_viewer->ShowAt(place.path, place.line, place.aggregateLine);
    m_viewer->show();
    m_viewer->raise();
    m_viewer->activateWindow();
}

// The field's whole text goes to the desktop's opener as one argument, never
// through a shell; an empty field starts nothing. An opener that is missing,
// cannot start or reports a failure is said in a box.
void CAnalyzerDlg::OnViewFile() {
    const QString text = m_fileNameField->text();
    if (text.isEmpty()) {
        return;
    }
    // The desktop's opener hands the file to a viewer and ends; one still
    // running when the window goes is ended with it.
    auto* opener = new QProcess(this);
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({text});
    opener->setStandardInputFile(QProcess::nullDevice());
    connect(opener, &QProcess::errorOccurred, this, [this, opener, text](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) {
            return;
        }
        opener->deleteLater();
        ShowMessage("The file cannot be shown: no desktop opener (xdg-open) could be started.\n\n" + FieldBytes(text));
    });
    connect(opener, &QProcess::finished, this, [this, opener, text](int exitCode, QProcess::ExitStatus status) {
        opener->deleteLater();
        if (status != QProcess::NormalExit || exitCode != 0) {
            ShowMessage("The desktop's opener (xdg-open) could not show the file (exit status " +
                        std::to_string(status == QProcess::NormalExit ? exitCode : -1) + "):\n\n" + FieldBytes(text));
        }
    });
    opener->start();
}

void CAnalyzerDlg::OnAbout() {
    CAboutBox about(this);
    about.exec();
}
