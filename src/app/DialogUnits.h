#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

// Dialog units measured in a dialog's font: a horizontal unit is a quarter of
// the font's average character width, a vertical unit an eighth of its
// height, so a window laid out in them keeps its proportions in any font.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    QRect ToPixels(int left, int top, int width, int height) const;
    QSize ToPixels(int width, int height) const;

private:
    int m_baseWidth;   // average character width in pixels
    int m_baseHeight;  // character height in pixels
};
