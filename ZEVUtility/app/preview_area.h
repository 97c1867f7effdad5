#pragma once

#include <QFrame>
#include <QImage>

#include "device/video/picture/rgb_picture.h"

namespace zev::utility {

// The Display page's preview (control 1080): a black frame showing the last picture
// it was given, scaled to its whole area or unscaled from its top-left corner. It
// paints all of itself, so showing a picture never repaints the page behind it.
class PreviewArea final : public QFrame {
 public:
  explicit PreviewArea(QWidget* parent);
  void Show(const RgbPicture& picture, bool scaled);
  const QImage& image() const { return image_; }
  bool scaled() const { return scaled_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
  bool scaled_ = true;
};

}  // namespace zev::utility
