/*
 * Builds the fixed-size About dialog without a layout: positions are given in dialog units, which
 * DialogUnits turns into pixels for the dialog's font. The child widgets belong to the dialog,
 * which deletes them.
 */
#include "app/CAboutBox.h"

#include <QLabel>
#include <QPushButton>

#include "app/AppIcon.h"
#include "app/DialogUnits.h"

CAboutBox::CAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("About Tallora OFX Data Analyzer"));
    const DialogUnits units(font());
    setFixedSize(units.ToPixels(236, 60));

    // An icon control takes the size of its image, whatever the template says.
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("aboutIcon"));
    icon->setPixmap(LoadAppIcon().pixmap(kLargeIconSize));
    // Only the corner comes from dialog units; the size stays kLargeIconSize in pixels, whatever
    // the font.
    icon->setGeometry(QRect(units.ToPixels(11, 17, 0, 0).topLeft(), kLargeIconSize));

    // OFX_ANALYZER_VERSION has to be a string literal, as it is joined to the text at compile
    // time.
    auto* title = new QLabel(QStringLiteral("Tallora OFX Data Analyzer Version " OFX_ANALYZER_VERSION), this);
    title->setTextFormat(Qt::PlainText);
    title->setGeometry(units.ToPixels(40, 10, 152, 8));

    auto* purpose = new QLabel(QStringLiteral("Checks OFX statement files"), this);
    purpose->setTextFormat(Qt::PlainText);
    purpose->setGeometry(units.ToPixels(40, 23, 119, 8));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    ok->setGeometry(units.ToPixels(197, 7, 32, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
