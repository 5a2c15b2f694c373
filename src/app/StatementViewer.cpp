/*
 * Shows a file's text with one line highlighted and can start an external editor at the same
 * place. ShowAt stores the path and line first, then loads the text, whole or as a window of
 * lines, and marks the line in it. The editor button reads the stored path and line when it is
 * clicked, so it follows the latest ShowAt. m_firstLine ties the file's numbering to the view's:
 * text block n, counted from 0, is line m_firstLine + n of the file.
 */
#include "app/StatementViewer.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStringDecoder>
#include <QTextBlock>
#include <QVBoxLayout>

#include "app/MessageCaption.h"

namespace {

// Files up to this size are shown whole; of a larger one, the lines around
// the finding.
constexpr qint64 kWholeFileLimit = 32 << 20;
// Taken on both sides of the finding, so the window holds at most twice this many lines.
constexpr std::size_t kLinesAround = 5000;

// Tries UTF-8 first and falls back to Latin-1, which gives every byte a character and so cannot
// fail.
QString Decoded(const QByteArray& bytes) {
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    QString text = fromUtf8(bytes);
    if (fromUtf8.hasError()) {
        text = QString::fromLatin1(bytes);
    }
    // Without carriage returns, the text breaks at the line feeds by which readLine counts.
    text.remove(QLatin1Char('\r'));
    return text;
}

}  // namespace

// Qt::Window makes this a window of its own even when it has a parent.
StatementViewer::StatementViewer(QWidget* parent) : QDialog(parent, Qt::Window) {
    setObjectName(QStringLiteral("statementViewer"));
    m_heading = new QLabel(this);
    // Plain text, so that a file name holding markup characters is shown as it stands.
    m_heading->setTextFormat(Qt::PlainText);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("statementText"));
    m_text->setReadOnly(true);
    m_text->setUndoRedoEnabled(false);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* editor = new QPushButton(QStringLiteral("Open in &Editor"), this);
    editor->setObjectName(QStringLiteral("openInEditorButton"));
    // Keeps the Enter key from pressing a button, which QDialog otherwise does with auto-default
    // buttons.
    editor->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(editor);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);
    resize(720, 480);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(editor, &QPushButton::clicked, this, [this] {
        if (!OpenInEditor(m_path, m_line)) {
            QMessageBox::warning(this, QString::fromLatin1(kMessageCaption),
                                 QStringLiteral("No editor could be started: set VISUAL or EDITOR, or install "
                                                "xdg-open."));
        }
    });
}

bool StatementViewer::ShowAt(const std::string& path, std::size_t line, std::size_t aggregateLine) {
    m_path = path;
    m_line = line;
    const QString name = QFile::decodeName(QByteArray::fromStdString(path));
    setWindowTitle(name + QStringLiteral(" \u2014 Tallora OFX Data Analyzer"));
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        m_heading->setText(QStringLiteral("%1 cannot be read: %2").arg(name, file.errorString()));
        m_text->clear();
        return false;
    }
    m_firstLine = 1;
    QByteArray bytes;
    if (file.size() <= kWholeFileLimit) {
        bytes = file.readAll();
    } else {
        // Reads on to the lines around the finding, keeping only those.
        const std::size_t first = line > kLinesAround ? line - kLinesAround : 1;
        std::size_t at = 1;
        while (!file.atEnd() && at < first + 2 * kLinesAround) {
            QByteArray next = file.readLine();
            if (at >= first) {
                bytes += next;
            }
            ++at;
        }
        m_firstLine = first;
    }
    m_text->setPlainText(Decoded(bytes));
    m_heading->setText(line == 0 ? name : QStringLiteral("%1, line %2").arg(name).arg(line));

    QList<QTextEdit::ExtraSelection> marks;
    m_markedText.clear();
    if (line >= m_firstLine) {
        const QTextBlock marked = m_text->document()->findBlockByNumber(int(line - m_firstLine));
        if (marked.isValid()) {
            // The aggregate's start first, then the line itself: both stay in
            // view when they fit.
            if (aggregateLine >= m_firstLine && aggregateLine < line) {
                QTextCursor start(m_text->document()->findBlockByNumber(int(aggregateLine - m_firstLine)));
                m_text->setTextCursor(start);
                // Centring the aggregate's start comes before ensureCursorVisible, which scrolls
                // only as far as the marked line needs.
                m_text->centerCursor();
            }
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(marked);
            mark.format.setBackground(palette().highlight());
            mark.format.setForeground(palette().highlightedText());
            // The cursor selects no characters, so without the full-width property no colour would
            // show.
            mark.format.setProperty(QTextFormat::FullWidthSelection, true);
            marks.append(mark);
            m_markedText = marked.text();
            m_text->setTextCursor(QTextCursor(marked));
            m_text->ensureCursorVisible();
        }
    }
    // Set even when the list is empty, which removes the mark of an earlier call.
    m_text->setExtraSelections(marks);
    return true;
}

bool StatementViewer::OpenInEditor(const std::string& path, std::size_t line) {
    // Absolute, so that no name is taken for an option.
    const QString file = QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).absoluteFilePath();
    QString editor = qEnvironmentVariable("VISUAL");
    // A VISUAL that holds only blanks counts as unset.
    if (editor.trimmed().isEmpty()) {
        editor = qEnvironmentVariable("EDITOR");
    }
    QStringList words = QProcess::splitCommand(editor);
    if (words.isEmpty()) {
        return QProcess::startDetached(QStringLiteral("xdg-open"), {file});
    }
    const QString program = words.takeFirst();
    if (line != 0) {
        words.append(QStringLiteral("+%1").arg(line));
    }
    words.append(file);
    return QProcess::startDetached(program, words);
}
