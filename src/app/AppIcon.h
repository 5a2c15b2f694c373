#pragma once

#include <QIcon>
#include <QSize>

// The application icon: its 16 and 32 pixel images of 16 colours, and the
// 48 to 256 pixel ones drawn from the scalable icon.
QIcon LoadAppIcon();

inline constexpr QSize kLargeIconSize{32, 32};
