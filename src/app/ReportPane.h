#pragma once

#include <QPlainTextEdit>

class QMimeData;

// The output pane: the report in the system's fixed-width font, so that the
// parser's trace keeps its columns, one report line per line (no wrapping,
// which would lay the whole report out anew on every resize), read-only but
// selectable with the mouse and the keyboard. A copy takes the selection's
// plain text alone, which stays quick for a report of hundreds of thousands
// of lines.
class ReportPane : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ReportPane(QWidget* parent = nullptr);

    // The next text of the report at the pane's end; the view follows the
    // end unless the user has scrolled up.
    void AppendAtEnd(const QString& text);

    // Finds text from the cursor on (backward: before it), wrapping round
    // once; true when found, and then selected and in view.
    bool FindText(const QString& text, bool backward);

protected:
    QMimeData* createMimeDataFromSelection() const override;
    // A view at the end stays there as the pane's room changes (a list
    // coming into view beside it, a scroll bar appearing).
    void resizeEvent(QResizeEvent* event) override;
};
