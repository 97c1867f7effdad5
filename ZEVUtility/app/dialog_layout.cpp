/*
 * Converts layouts written in dialog units to pixels. The units come from a font's average letter
 * width and its line height, Place sets a widget's geometry through them, and Identify gives a
 * widget its numeric object name and its screen-reader name.
 */
#include "ZEVUtility/app/dialog_layout.h"

#include <QFontMetrics>

namespace zev::utility {

DialogUnits UnitsOf(const QFont& font) {
  static const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const QFontMetrics metrics(font);
  const int letters = static_cast<int>(kLetters.size());
  return DialogUnits{MulDiv(metrics.horizontalAdvance(kLetters), 1, letters), metrics.height()};
}

void Place(QWidget* widget, const DialogUnits& units, int x, int y, int width, int height) {
  widget->setGeometry(units.X(x), units.Y(y), units.X(width), units.Y(height));
}

void Identify(QWidget* widget, int id, const QString& accessibleName) {
  if (id != 0) widget->setObjectName(QString::number(id));
  widget->setAccessibleName(accessibleName);
}

}  // namespace zev::utility
