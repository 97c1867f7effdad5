#pragma once

#include <QIcon>

namespace zev::utility {

// The application icon, big and small: drawn, so the program carries no image files.
QIcon AppIcon();

}  // namespace zev::utility
