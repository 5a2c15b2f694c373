/*
 * Builds one icon from six PNG resources, so Qt can pick a fitting size.
 */
#include "app/AppIcon.h"

#include <QString>

QIcon LoadAppIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/ofx-analyzer-gui-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}
