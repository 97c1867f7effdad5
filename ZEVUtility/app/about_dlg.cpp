/*
 * Builds the About box, a dialog laid out in dialog units of its own font, with the drawn
 * application icon, the version text and a default OK button that accepts the dialog.
 */
#include "ZEVUtility/app/about_dlg.h"

#include <QLabel>
#include <QPushButton>

#include "ZEVUtility/app/app_icon.h"
#include "ZEVUtility/app/dialog_layout.h"

namespace zev::utility {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About ZEVUtility"));
  setAccessibleName(windowTitle());
  const DialogUnits units = UnitsOf(font());
  // The fixed size comes from the font's units, so the box grows with a larger font.
  setFixedSize(units.X(220), units.Y(79));

  auto* icon = new QLabel(this);
  icon->setPixmap(AppIcon().pixmap(32, 32));
  Place(icon, units, 14, 14, 21, 20);
  Identify(icon, 0, QStringLiteral("ZEV Utility"));

  auto* version = new QLabel(QStringLiteral("ZEV Utility Version 1.0.4"), this);
  Place(version, units, 42, 14, 114, 8);
  Identify(version, 0, version->text());

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  Place(ok, units, 163, 14, 50, 14);
  Identify(ok, 1, ok->text());
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace zev::utility
