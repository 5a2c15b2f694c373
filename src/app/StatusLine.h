#pragma once

#include <QLabel>

// The status line under the pane: one line that ends in "…" when the window
// is too narrow for it, with its whole text as its tooltip. text() is always
// the whole text.
class StatusLine : public QLabel {
    Q_OBJECT

public:
    explicit StatusLine(QWidget* parent = nullptr);

    void SetStatus(const QString& text);
    // What the line shows at its present width.
    QString ShownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
