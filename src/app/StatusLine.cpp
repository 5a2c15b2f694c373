/*
 * Paints a shortened form of the label's text, worked out from the present width at each paint, so
 * that resizing needs no stored state.
 */
#include "app/StatusLine.h"

#include <QPainter>
#include <QStyle>

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    // Ignored lets the layout disregard the text's width, so a long status cannot widen the
    // window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void StatusLine::SetStatus(const QString& text) {
    setText(text);
    setToolTip(text);
}

QString StatusLine::ShownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize StatusLine::minimumSizeHint() const { return {1, QLabel::minimumSizeHint().height()}; }

void StatusLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(),
                          ShownText(), foregroundRole());
}
