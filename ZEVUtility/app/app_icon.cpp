/*
 * Draws the application icon at run time. Each size is a rounded blue square with a bold white "Z"
 * in its centre, and the icon holds the 16, 32 and 48 pixel versions so Qt picks the closest one.
 */
#include "ZEVUtility/app/app_icon.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace zev::utility {
namespace {

QPixmap Badge(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0x1F, 0x4E, 0x9C));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
  QFont font;
  font.setBold(true);
  font.setPixelSize(size * 5 / 8);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("Z"));
  return pixmap;
}

}  // namespace

QIcon AppIcon() {
  QIcon icon;
  icon.addPixmap(Badge(16));
  icon.addPixmap(Badge(32));
  icon.addPixmap(Badge(48));
  return icon;
}

}  // namespace zev::utility
