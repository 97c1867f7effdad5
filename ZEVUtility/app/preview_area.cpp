/*
 * Keeps a private copy of the last picture it was given and repaints from it, filling black first.
 */
#include "ZEVUtility/app/preview_area.h"

#include <QPainter>

namespace zev::utility {

PreviewArea::PreviewArea(QWidget* parent) : QFrame(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFrameStyle(QFrame::Box | QFrame::Plain);
}

void PreviewArea::Show(const RgbPicture& picture, bool scaled) {
  // QImage only wraps the picture's bytes, so copy() makes the image independent of them. The
  // stride assumes tightly packed RGB rows: a width of 640 gives 1920 bytes per row.
  image_ = QImage(picture.rgb.data(), static_cast<int>(picture.width), static_cast<int>(picture.height),
                  static_cast<qsizetype>(picture.width) * 3, QImage::Format_RGB888)
               .copy();
  scaled_ = scaled;
  update();
}

void PreviewArea::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (image_.isNull()) return;
  if (scaled_) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image_);
  } else {
    painter.drawImage(QPoint(0, 0), image_);
  }
}

}  // namespace zev::utility
