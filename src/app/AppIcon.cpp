#include "app/AppIcon.h"

#include <QString>

QIcon LoadAppIcon() {
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/ofx-analyzer-gui-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/ofx-analyzer-gui-32.png"), kLargeIconSize);
    return icon;
}
