#include "app/CAnalyzerDlg.h"

#include <utility>

#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStringDecoder>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

#include "analysis/AnalyzeDirectory.h"
#include "analysis/AnalyzeFile.h"
#include "analysis/ReportGrowth.h"
#include "app/AppIcon.h"
#include "app/CAboutBox.h"
#include "app/DialogAnalysisView.h"
#include "app/DialogUnits.h"

namespace {

constexpr const char* kAboutMenuText = "&About Tallora OFX Data Analyzer...";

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

}  // namespace

CAnalyzerDlg::CAnalyzerDlg(std::string fileName, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FileName(std::move(fileName)),
      AppIcon(LoadAppIcon()) {
    setWindowTitle(QStringLiteral("Tallora OFX Data Analyzer"));
    setWindowIcon(AppIcon);
    setFont(DialogFont());
    CreateControls();
    DoDataExchange(false);
    m_fileNameField->setFocus();
}

// The controls in template order, which is also their tab order; positions
// and sizes in dialog units.
void CAnalyzerDlg::CreateControls() {
    const DialogUnits units(font());
    setFixedSize(units.ToPixels(361, 175));

    m_fileNameField = new QLineEdit(this);
    m_fileNameField->setObjectName(QStringLiteral("fileNameField"));
    m_fileNameField->setGeometry(units.ToPixels(50, 7, 256, 14));

    m_browseButton = new QPushButton(QStringLiteral("&Browse..."), this);
    m_browseButton->setObjectName(QStringLiteral("browseButton"));
    m_browseButton->setGeometry(units.ToPixels(315, 7, 39, 14));

    AnalyzeButton = new QPushButton(QStringLiteral("&Analyze"), this);
    AnalyzeButton->setObjectName(QStringLiteral("analyzeButton"));
    AnalyzeButton->setDefault(true);
    AnalyzeButton->setGeometry(units.ToPixels(315, 23, 39, 14));

    m_exitButton = new QPushButton(QStringLiteral("E&xit"), this);
    m_exitButton->setObjectName(QStringLiteral("exitButton"));
    m_exitButton->setGeometry(units.ToPixels(315, 70, 39, 14));

    m_outputPane = new QPlainTextEdit(this);
    m_outputPane->setObjectName(QStringLiteral("outputPane"));
    m_outputPane->setReadOnly(true);
    m_outputPane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_outputPane->setTabStopDistance(units.ToPixelsX(32));
    m_outputPane->setGeometry(units.ToPixels(49, 28, 257, 139));

    auto* outputLabel = new QLabel(QStringLiteral("&Output:"), this);
    outputLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    outputLabel->setBuddy(m_outputPane);
    outputLabel->setGeometry(units.ToPixels(3, 30, 26, 10));

    auto* fileNameLabel = new QLabel(QStringLiteral("&Filename:"), this);
    fileNameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fileNameLabel->setBuddy(m_fileNameField);
    fileNameLabel->setGeometry(units.ToPixels(2, 7, 34, 15));

    m_viewFileButton = new QPushButton(QStringLiteral("&View File"), this);
    m_viewFileButton->setObjectName(QStringLiteral("viewFileButton"));
    m_viewFileButton->setGeometry(units.ToPixels(315, 54, 39, 15));

    m_analyzeDirButton = new QPushButton(QStringLiteral("Analyze &Dir"), this);
    m_analyzeDirButton->setObjectName(QStringLiteral("analyzeDirButton"));
    m_analyzeDirButton->setGeometry(units.ToPixels(315, 38, 39, 14));

    connect(m_browseButton, &QPushButton::clicked, this, &CAnalyzerDlg::OnBrowse);
    connect(AnalyzeButton, &QPushButton::clicked, this, &CAnalyzerDlg::OnOK);
    connect(m_exitButton, &QPushButton::clicked, this, &CAnalyzerDlg::reject);
    connect(m_viewFileButton, &QPushButton::clicked, this, &CAnalyzerDlg::OnViewFile);
    connect(m_analyzeDirButton, &QPushButton::clicked, this, &CAnalyzerDlg::OnAnalyzeDir);
}

void CAnalyzerDlg::SetButtonsEnabled(bool enabled) {
    for (QPushButton* button :
         {m_browseButton, AnalyzeButton, m_analyzeDirButton, m_exitButton, m_viewFileButton}) {
        button->setEnabled(enabled);
    }
}

void CAnalyzerDlg::ExchangeToMembers(std::string& fileName, std::string& reportText) const {
    fileName = FieldBytes(m_fileNameField->text());
    reportText = PaneBytes(m_outputPane->toPlainText());
}

void CAnalyzerDlg::ExchangeToControls(const std::string& fileName, const std::string& reportText) {
    m_fileNameField->setText(FieldText(fileName));
    SetPaneText(reportText);
}

// A report mostly grows by whole lines: then only the new lines are added at
// the end, which shows the same text as setting it whole without making a
// run over many files quadratic. Anything else, or a pane changed since it
// was last set here, is set whole.
void CAnalyzerDlg::SetPaneText(const std::string& reportText) {
    QTextDocument* document = m_outputPane->document();
    const bool paneAsSet = document->revision() == m_paneRevision;
    const bool grew = paneAsSet && reportText.size() > m_paneBytes.size() && ContinuesReport(reportText, m_paneBytes);
    if (grew && !m_paneBytes.empty() && m_paneBytes.back() == '\n') {
        QTextCursor end(document);
        end.movePosition(QTextCursor::End);
        end.insertText(PaneText(reportText.substr(m_paneBytes.size())));
    } else if (!paneAsSet || reportText.size() != m_paneBytes.size() || !ContinuesReport(reportText, m_paneBytes)) {
        m_outputPane->setPlainText(PaneText(reportText));
    }
    if (grew) {
        m_paneBytes.append(reportText, m_paneBytes.size());
    } else {
        m_paneBytes = reportText;
    }
    m_paneRevision = document->revision();
}

// Paints the pane now, while a run holds the thread and no paint event would
// be handled before it ends.
void CAnalyzerDlg::RepaintPane() { m_outputPane->viewport()->repaint(); }

void CAnalyzerDlg::ShowMessage(const std::string& text) {
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(kMessageCaption),
                    QString::fromLocal8Bit(QByteArray::fromStdString(text)), QMessageBox::Ok,
                    this);
    box.exec();
}

void CAnalyzerDlg::reject() {
    if (m_exitButton->isEnabled()) {
        QDialog::reject();
    }
}

// Window managers own the title-bar menu, so the About item lives in a
// window menu of the dialog's own, on its background.
void CAnalyzerDlg::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(QString::fromLatin1(kAboutMenuText), this, &CAnalyzerDlg::OnAbout);
    menu.exec(event->globalPos());
}

void CAnalyzerDlg::DoDataExchange(bool toMembers) {
    if (toMembers) {
        ExchangeToMembers(FileName, ReportText);
    } else {
        ExchangeToControls(FileName, ReportText);
    }
}

void CAnalyzerDlg::OnOK() {
    DialogAnalysisView view(*this);
    AnalyzeFile(FileName, ReportText, view);
}

void CAnalyzerDlg::OnAnalyzeDir() {
    DialogAnalysisView view(*this);
    AnalyzeDirectory(FileName, ReportText, view);
}

// After OK or Cancel the field shows FileName, so a name typed since the last
// exchange is replaced when the user cancels.
void CAnalyzerDlg::OnBrowse() {
    QFileDialog picker(this);
    picker.setAcceptMode(QFileDialog::AcceptOpen);
    picker.setFileMode(QFileDialog::ExistingFile);
    picker.setNameFilters({QStringLiteral("OFX Files (*.ofx)"), QStringLiteral("All Files (*)")});
    picker.setDefaultSuffix(QStringLiteral("OFX"));
    picker.selectFile(QStringLiteral("*.OFX"));
    if (picker.exec() == QDialog::Accepted) {
        FileName = FieldBytes(picker.selectedFiles().constFirst());
    }
    DoDataExchange(false);
}

// The field's whole text goes to the desktop's opener as one argument, never
// through a shell; an empty field starts nothing, and a failure to start is
// not reported.
void CAnalyzerDlg::OnViewFile() {
    const QString text = m_fileNameField->text();
    if (!text.isEmpty()) {
        QProcess::startDetached(QStringLiteral("xdg-open"), {text});
    }
}

void CAnalyzerDlg::OnAbout() {
    CAboutBox about(this);
    about.exec();
}
