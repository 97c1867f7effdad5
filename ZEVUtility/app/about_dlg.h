#pragma once

#include <QDialog>

namespace zev::utility {

// The About box (dialog 100, "About ZEVUtility", 220 × 79 dialog units): the
// application icon, the version text and "OK".
class CAboutDlg final : public QDialog {
 public:
  explicit CAboutDlg(QWidget* parent);
};

}  // namespace zev::utility
