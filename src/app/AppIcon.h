#pragma once

#include <QIcon>
#include <QSize>

// The application icon, with its 16 and 32 pixel images of 16 colours.
QIcon LoadAppIcon();

inline constexpr QSize kLargeIconSize{32, 32};
