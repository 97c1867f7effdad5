/*
 * Shows a framed box filled with one of five fixed colours through its palette's window role, and
 * copies the colour's name into the accessible description. SetColour does both, and the
 * constructor calls it, so a new lamp already shows its colour.
 */
#include "ZEVUtility/app/lamp.h"

#include <QColor>
#include <QPalette>

namespace zev::utility {
namespace {

QColor RgbOf(LampColour colour) {
  switch (colour) {
    case LampColour::Red:
      return QColor(255, 0, 0);
    case LampColour::Green:
      return QColor(0, 255, 0);
    case LampColour::Yellow:
      return QColor(255, 255, 0);
    case LampColour::Blue:
      return QColor(0, 0, 255);
    case LampColour::Cyan:
      return QColor(0, 255, 255);
  }
  // Reached only for a value outside the enum, and such a lamp is painted black.
  return QColor(Qt::black);
}

}  // namespace

QString Lamp::NameOf(LampColour colour) {
  switch (colour) {
    case LampColour::Red:
      return QStringLiteral("red");
    case LampColour::Green:
      return QStringLiteral("green");
    case LampColour::Yellow:
      return QStringLiteral("yellow");
    case LampColour::Blue:
      return QStringLiteral("blue");
    case LampColour::Cyan:
      return QStringLiteral("cyan");
  }
  // A value outside the enum gets an empty accessible description.
  return {};
}

Lamp::Lamp(LampColour colour, QWidget* parent) : QFrame(parent), colour_(colour) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  // Without auto-fill, the palette's window colour would not be painted as the background.
  setAutoFillBackground(true);
  SetColour(colour);
}

void Lamp::SetColour(LampColour colour) {
  colour_ = colour;
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, RgbOf(colour));
  setPalette(palette);
  setAccessibleDescription(NameOf(colour));
}

}  // namespace zev::utility
