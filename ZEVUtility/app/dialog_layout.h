#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include "ZEVUtility/core/dialog_units.h"

namespace zev::utility {

// Dialog units of `font`: its average character width (over the 52 letters) and its
// height.
DialogUnits UnitsOf(const QFont& font);

// Places `widget` at x, y with width and height, all in dialog units.
void Place(QWidget* widget, const DialogUnits& units, int x, int y, int width, int height);

// A control's identity: its numeric id as objectName (0: none) and the name a screen
// reader says (its caption, or for an edit box or list its label's caption).
void Identify(QWidget* widget, int id, const QString& accessibleName);

}  // namespace zev::utility
