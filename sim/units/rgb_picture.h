#pragma once

// The virtual adapter's pictures are the device library's: captures are written with
// the same BMP writer the utility uses for its default pictures.
#include "device/video/picture/rgb_picture.h"

namespace zev::sim {

using zev::EncodeBmp24;
using zev::RgbPicture;
using zev::WriteBmp24File;

}  // namespace zev::sim
