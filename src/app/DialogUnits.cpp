#include "app/DialogUnits.h"

#include <QFontMetrics>
#include <QString>

namespace {

// The average width is taken over the 52 letters, rounded to the nearest pixel.
int AverageCharacterWidth(const QFontMetrics& metrics) {
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
}

// units * base / divisor, rounded to the nearest pixel.
int Scale(int units, int base, int divisor) { return (units * base + divisor / 2) / divisor; }

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    m_baseWidth = AverageCharacterWidth(metrics);
    m_baseHeight = metrics.height();
}

int DialogUnits::ToPixelsX(int units) const { return Scale(units, m_baseWidth, 4); }

int DialogUnits::ToPixelsY(int units) const { return Scale(units, m_baseHeight, 8); }

QRect DialogUnits::ToPixels(int left, int top, int width, int height) const {
    return {ToPixelsX(left), ToPixelsY(top), ToPixelsX(width), ToPixelsY(height)};
}

QSize DialogUnits::ToPixels(int width, int height) const { return {ToPixelsX(width), ToPixelsY(height)}; }
