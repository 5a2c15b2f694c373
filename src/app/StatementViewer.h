#pragma once

#include <cstddef>
#include <string>

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;

// A read-only view of a statement (or a .OUT report) in the fixed-width
// font, opened at a finding's line: the line is marked, and the aggregate
// that holds it is in view where it fits. A file larger than the viewer
// holds at once is shown as the lines around the finding. "Open in Editor"
// hands the file and line to the user's editor.
class StatementViewer : public QDialog {
    Q_OBJECT

public:
    explicit StatementViewer(QWidget* parent = nullptr);

    // False, with the reason in the viewer's heading, when the file cannot be read.
    bool ShowAt(const std::string& path, std::size_t line, std::size_t aggregateLine);

    // The line marked, counted in the file (from 1), and the text of it.
    std::size_t MarkedLine() const { return m_line; }
    QString MarkedText() const { return m_markedText; }

    // $VISUAL, else $EDITOR, split into words, with +LINE and the file; with
    // neither, the desktop's opener (xdg-open) with the file. Started with an
    // argument vector, never through a shell. False when it cannot start.
    static bool OpenInEditor(const std::string& path, std::size_t line);

private:
    QLabel* m_heading = nullptr;
    QPlainTextEdit* m_text = nullptr;
    std::string m_path;
    std::size_t m_line = 0;
    QString m_markedText;
    std::size_t m_firstLine = 1;  // the file's line shown as the viewer's first
};
