/*
 * Shows a report that grows while the user may be reading, searching or copying it. Appending and
 * resizing both note whether the view was at its end and restore that afterwards. Searching moves
 * the widget's own cursor, so a repeated search goes on from the last match.
 */
#include "app/ReportPane.h"

#include <QFontDatabase>
#include <QMimeData>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

ReportPane::ReportPane(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void ReportPane::AppendAtEnd(const QString& text) {
    QScrollBar* bar = verticalScrollBar();
    // Asked before inserting, since new lines raise the maximum and the old value would no longer
    // equal it.
    const bool followEnd = bar->value() == bar->maximum();
    // A separate cursor, so appending needs no change to the user's selection.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    if (followEnd) {
        bar->setValue(bar->maximum());
    }
}

void ReportPane::resizeEvent(QResizeEvent* event) {
    QScrollBar* bar = verticalScrollBar();
    // The base class recomputes the scroll range, so this too must be read first.
    const bool atEnd = bar->value() == bar->maximum();
    QPlainTextEdit::resizeEvent(event);
    if (atEnd) {
        bar->setValue(bar->maximum());
    }
}

bool ReportPane::FindText(const QString& text, bool backward) {
    if (text.isEmpty()) {
        return false;
    }
    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    QTextCursor found = document()->find(text, textCursor(), flags);
    if (found.isNull()) {
        QTextCursor from(document());
        from.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
        // The second search starts at the far end and may come back to the match already selected.
        found = document()->find(text, from, flags);
    }
    if (found.isNull()) {
        return false;
    }
    setTextCursor(found);
    ensureCursorVisible();
    return true;
}

// The selection's text with plain line breaks, without the rich-text form a
// document fragment would build first. The whole report is taken from the
// document's text in one copy, not gathered line by line as a selection's
// text is (260 ms for 400,000 lines, against 40).
QMimeData* ReportPane::createMimeDataFromSelection() const {
    auto* mime = new QMimeData;
    const QTextCursor selection = textCursor();
    QString text;
    // characterCount includes the final paragraph separator: "ab" counts 3, and selecting it all
    // runs from 0 to 2.
    if (selection.selectionStart() == 0 && selection.selectionEnd() == document()->characterCount() - 1) {
        text = document()->toRawText();
    } else {
        text = selection.selectedText();
    }
    // Both ways of taking the text leave Unicode separators where lines end.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    mime->setText(text);
    return mime;
}
