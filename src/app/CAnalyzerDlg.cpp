#include "app/CAnalyzerDlg.h"

#include <exception>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QCoreApplication>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "analysis/AnalyzeDirectory.h"
#include "analysis/AnalyzeFile.h"
#include "app/AppIcon.h"
#include "app/CAboutBox.h"
#include "app/DialogAnalysisView.h"
#include "app/DialogUnits.h"
#include "app/RunSummary.h"
#include "io/ProcessGuard.h"
#include "parser/ParserOutputNames.h"

namespace {

constexpr const char* kAboutMenuText = "&About Tallora OFX Data Analyzer...";
constexpr const char* kEmptyFolderField =
    "Type the folder to analyze in the Filename field: an empty field names no folder.";

// The members hold bytes, the controls text: the field goes through the
// platform's file-name encoding, so a path keeps its bytes.
QString FieldText(const std::string& fileName) {
    return QFile::decodeName(QByteArray::fromStdString(fileName));
}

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

// A parser output file as it stood before a run: a file replaced or created
// by the run has another inode or modification time afterwards.
struct OutputFileState {
    std::string path;
    bool exists = false;
    struct stat status {};
};

OutputFileState OutputFileNow(const std::string& path) {
    OutputFileState state;
    state.path = path;
    state.exists = ::stat(path.c_str(), &state.status) == 0;
    return state;
}

bool ChangedSince(const OutputFileState& before) {
    const OutputFileState now = OutputFileNow(before.path);
    if (!now.exists) {
        return false;
    }
    return !before.exists || now.status.st_ino != before.status.st_ino ||
           now.status.st_mtim.tv_sec != before.status.st_mtim.tv_sec ||
           now.status.st_mtim.tv_nsec != before.status.st_mtim.tv_nsec;
}

}  // namespace

// One run: its worker, its view and its own members, which the dialog takes
// over once the worker has ended.
struct CAnalyzerDlg::Run {
    RunKind kind = RunKind::File;
    std::unique_ptr<DialogAnalysisView> view;
    std::thread worker;
    std::string fileName;
    std::string reportText;
    RunOutcome fileOutcome;
    DirectoryOutcome directoryOutcome;
    std::string folderProblem;              // why Analyze Dir analysed nothing
    std::vector<std::string> writtenFiles;  // the parser outputs a file run wrote
    std::string failure;                    // what ended the run unexpectedly
};

CAnalyzerDlg::CAnalyzerDlg(std::string fileName, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FileName(std::move(fileName)),
      AppIcon(LoadAppIcon()) {
    setWindowTitle(QStringLiteral("Tallora OFX Data Analyzer"));
    setWindowIcon(AppIcon);
    CreateControls();
    DoDataExchange(false);
    m_fileNameField->setFocus();
    m_updateTimer.setInterval(50);
    connect(&m_updateTimer, &QTimer::timeout, this, &CAnalyzerDlg::TakeRunUpdate);
}

CAnalyzerDlg::~CAnalyzerDlg() {
    if (m_run) {
        m_run->view->RequestCancel();
        m_run->view->Abandon();
        m_run->worker.join();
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
    fileNameLabel->setBuddy(m_fileNameField);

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
    m_outputPane = new QPlainTextEdit(this);
    m_outputPane->setObjectName(QStringLiteral("outputPane"));
    m_outputPane->setReadOnly(true);
    m_outputPane->setUndoRedoEnabled(false);
    m_outputPane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_outputPane->setContextMenuPolicy(Qt::CustomContextMenu);
    outputLabel->setBuddy(m_outputPane);

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("runProgress"));
    m_progressBar->setTextVisible(false);
    m_statusLine = new QLabel(this);
    m_statusLine->setObjectName(QStringLiteral("statusLine"));
    m_statusLine->setTextFormat(Qt::PlainText);
    m_statusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_statusLine->setMinimumWidth(1);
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
    status->addWidget(m_statusLine, 3);
    status->addWidget(m_progressBar, 1);
    status->addWidget(m_cancelButton);

    auto* grid = new QGridLayout(this);
    grid->addWidget(fileNameLabel, 0, 0);
    grid->addWidget(m_fileNameField, 0, 1);
    grid->addWidget(m_browseButton, 0, 2);
    grid->addWidget(outputLabel, 1, 0);
    grid->addWidget(m_outputPane, 1, 1, 2, 1);
    grid->addLayout(buttons, 1, 2);
    grid->addLayout(status, 3, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);

    setTabOrder(m_fileNameField, m_browseButton);
    setTabOrder(m_browseButton, AnalyzeButton);
    setTabOrder(AnalyzeButton, m_analyzeDirButton);
    setTabOrder(m_analyzeDirButton, m_viewFileButton);
    setTabOrder(m_viewFileButton, m_exitButton);
    setTabOrder(m_exitButton, m_outputPane);
    setTabOrder(m_outputPane, m_cancelButton);

    const DialogUnits units(font());
    m_outputPane->setTabStopDistance(units.ToPixelsX(32));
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
}

void CAnalyzerDlg::SetButtonsEnabled(bool enabled) {
    for (QPushButton* button :
         {m_browseButton, AnalyzeButton, m_analyzeDirButton, m_exitButton, m_viewFileButton}) {
        button->setEnabled(enabled);
    }
}

void CAnalyzerDlg::ShowMessage(const std::string& text) {
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(kMessageCaption),
                    QString::fromLocal8Bit(QByteArray::fromStdString(text)), QMessageBox::Ok,
                    this);
    box.exec();
}

void CAnalyzerDlg::ApplyRunButtons(bool enabled) {
    TakeRunUpdate();
    SetButtonsEnabled(enabled);
}

// Everything the run showed before its box is in the window while the box
// is up; the run waits until it is closed. Once the user has closed the
// window, the run's boxes are not shown: the window goes as the run ends.
void CAnalyzerDlg::ShowRunMessage(const std::string& text) {
    TakeRunUpdate();
    if (m_closeWhenDone) {
        return;
    }
    m_runBoxOpen = true;
    ShowMessage(text);
    m_runBoxOpen = false;
}

void CAnalyzerDlg::reject() {
    if (m_run) {
        // The runs give the buttons back just before their last step: Exit
        // then closes the window as soon as the run has ended.
        m_closeWhenDone = m_closeWhenDone || sender() == m_exitButton;
        CancelRun();
        return;
    }
    QDialog::reject();
}

void CAnalyzerDlg::closeEvent(QCloseEvent* event) {
    if (m_run) {
        event->ignore();
        if (!m_runBoxOpen) {
            m_closeWhenDone = true;
            CancelRun();
        }
        return;
    }
    QDialog::closeEvent(event);
}

// Window managers own the title-bar menu, so the About item lives in a
// window menu of the dialog's own, on its background, and in the pane's menu.
void CAnalyzerDlg::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(QString::fromLatin1(kAboutMenuText), this, &CAnalyzerDlg::OnAbout);
    menu.exec(event->globalPos());
}

void CAnalyzerDlg::ShowPaneMenu(const QPoint& position) {
    std::unique_ptr<QMenu> menu(m_outputPane->createStandardContextMenu(position));
    menu->setObjectName(QStringLiteral("paneMenu"));
    menu->addSeparator();
    menu->addAction(QString::fromLatin1(kAboutMenuText), this, &CAnalyzerDlg::OnAbout);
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

void CAnalyzerDlg::OnAnalyzeDir() { StartRun(RunKind::Directory); }

// The run reads the controls' texts as they stand now and works on its own
// copies of them on a worker thread; the window only shows what it reports.
void CAnalyzerDlg::StartRun(RunKind kind) {
    if (m_run) {
        return;
    }
    const std::string field = FieldBytes(m_fileNameField->text());
    if (kind == RunKind::Directory && field.empty()) {
        m_statusLine->setText(QString::fromLatin1(kEmptyFolderField));
        ShowMessage(kEmptyFolderField);
        return;
    }
    m_run = std::make_unique<Run>();
    Run& run = *m_run;
    run.kind = kind;
    run.fileName = field;
    run.view = std::make_unique<DialogAnalysisView>(*this);
    run.view->SetProgressGate(m_runGate);

    SetButtonsEnabled(false);
    setCursor(Qt::BusyCursor);
    m_closeWhenDone = false;
    m_progressBar->setRange(0, 0);
    m_progressBar->show();
    m_cancelButton->setEnabled(true);
    m_cancelButton->show();
    m_statusLine->clear();
    m_updateTimer.start();

    run.worker = std::thread([this, &run, field] {
        try {
            if (run.kind == RunKind::File) {
                const std::string base = ParserOutputBase(field);
                std::vector<OutputFileState> outputs;
                if (!base.empty()) {
                    outputs = {OutputFileNow(base + ".OR1"), OutputFileNow(base + ".TR1")};
                }
                run.fileOutcome = AnalyzeFile(run.fileName, run.reportText, *run.view);
                for (const OutputFileState& output : outputs) {
                    if (ChangedSince(output)) {
                        run.writtenFiles.push_back(output.path.substr(output.path.rfind('/') + 1));
                    }
                }
            } else {
                run.folderProblem = FolderProblem(field.back() == '/' ? field : field + '/');
                if (run.folderProblem.empty()) {
                    run.directoryOutcome = AnalyzeDirectory(run.fileName, run.reportText, *run.view);
                }
            }
        } catch (const std::exception& error) {
            run.failure = error.what();
        } catch (...) {
            run.failure = "unknown error";
        }
        QMetaObject::invokeMethod(this, [this] { OnRunFinished(); }, Qt::QueuedConnection);
    });
}

// The pane grows at its end, and follows it unless the user has scrolled up.
void CAnalyzerDlg::TakeRunUpdate() {
    if (!m_run) {
        return;
    }
    DialogAnalysisView::Update update = m_run->view->TakeUpdate();
    if (update.field) {
        m_fileNameField->setText(FieldText(*update.field));
    }
    if (update.resetPane) {
        m_outputPane->setPlainText(PaneText(update.paneText));
        m_outputPane->verticalScrollBar()->setValue(m_outputPane->verticalScrollBar()->maximum());
    } else if (!update.paneText.empty()) {
        AppendToPane(update.paneText);
    }
    if (update.progress) {
        const RunProgress& progress = *update.progress;
        const ProgressBarSteps steps = ProgressBarFor(progress);
        m_progressBar->setRange(0, static_cast<int>(steps.maximum));
        m_progressBar->setValue(static_cast<int>(steps.value));
        if (m_cancelButton->isEnabled()) {
            m_statusLine->setText(QString::fromStdString(ProgressText(progress)));
        }
    }
}

void CAnalyzerDlg::AppendToPane(const std::string& bytes) {
    QScrollBar* bar = m_outputPane->verticalScrollBar();
    const bool followEnd = bar->value() == bar->maximum();
    QTextCursor end(m_outputPane->document());
    end.movePosition(QTextCursor::End);
    end.insertText(PaneText(bytes));
    if (followEnd) {
        bar->setValue(bar->maximum());
    }
}

void CAnalyzerDlg::OnRunFinished() {
    TakeRunUpdate();
    m_updateTimer.stop();
    m_run->worker.join();
    const std::unique_ptr<Run> run = std::move(m_run);

    SetButtonsEnabled(true);
    unsetCursor();
    m_progressBar->hide();
    m_cancelButton->hide();
    std::string summary;
    if (!run->failure.empty()) {
        summary = "The run stopped: " + run->failure;
    } else if (!run->folderProblem.empty()) {
        summary = run->folderProblem;
    } else if (run->kind == RunKind::File) {
        FileName = run->fileName;
        ReportText = run->reportText;
        summary = FileRunSummary(run->fileOutcome, ReportText, run->writtenFiles);
    } else {
        FileName = run->fileName;
        ReportText = run->reportText;
        summary = DirectoryRunSummary(run->directoryOutcome);
    }
    m_statusLine->setText(QString::fromStdString(summary));

    if (m_closeWhenDone) {
        QDialog::reject();
        return;
    }
    if (!run->folderProblem.empty() || !run->failure.empty()) {
        ReportText = summary + "\r\n";
        m_outputPane->setPlainText(PaneText(ReportText));
        ShowMessage(summary);
    }
}

void CAnalyzerDlg::CancelRun() {
    if (!m_run) {
        return;
    }
    m_run->view->RequestCancel();
    m_cancelButton->setEnabled(false);
    m_statusLine->setText(QStringLiteral("Stopping at the next stage or file..."));
}

// Starts in the folder of the path in the field; after Cancel the field
// keeps what the user typed.
void CAnalyzerDlg::OnBrowse() {
    QFileDialog picker(this);
    picker.setAcceptMode(QFileDialog::AcceptOpen);
    picker.setFileMode(QFileDialog::ExistingFile);
    picker.setNameFilters({QStringLiteral("OFX Files (*.ofx)"), QStringLiteral("All Files (*)")});
    picker.setDefaultSuffix(QStringLiteral("OFX"));
    const QString field = m_fileNameField->text();
    if (!field.isEmpty()) {
        const QFileInfo named(field);
        const QString folder = named.isDir() ? named.absoluteFilePath() : named.absolutePath();
        if (QFileInfo(folder).isDir()) {
            picker.setDirectory(folder);
        }
    }
    picker.selectFile(QStringLiteral("*.OFX"));
    if (picker.exec() == QDialog::Accepted) {
        FileName = FieldBytes(picker.selectedFiles().constFirst());
        m_fileNameField->setText(FieldText(FileName));
    }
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
    // The opener runs with the signals as the program was given them, not
    // blocked as they are here for the signal thread.
    opener->setChildProcessModifier(RestoreStartingSignalMask);
    connect(opener, &QProcess::errorOccurred, this, [this, opener, text](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) {
            return;
        }
        opener->deleteLater();
        ShowMessage("The file cannot be shown: no desktop opener (xdg-open) could be started.\n\n" +
                    FieldBytes(text));
    });
    connect(opener, &QProcess::finished, this, [this, opener, text](int exitCode, QProcess::ExitStatus status) {
        opener->deleteLater();
        if (status != QProcess::NormalExit || exitCode != 0) {
            ShowMessage("The desktop's opener (xdg-open) could not show the file (exit status " +
                        std::to_string(status == QProcess::NormalExit ? exitCode : -1) + "):\n\n" +
                        FieldBytes(text));
        }
    });
    opener->start();
}

void CAnalyzerDlg::OnAbout() {
    CAboutBox about(this);
    about.exec();
}
