// zev-fuzz-seeds DIR: writes the project's own generated inputs as seeds for the fuzz
// harnesses: EEPROM images as the toolset builds them (DIR/eeprom), small 24-bit BMP
// pictures as the virtual monitor's capture writes them (DIR/bmp) and USB ID lists
// (DIR/usb_ids).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "device/eeprom/eeprom_image.h"
#include "device/eeprom/eeprom_image_builder.h"
#include "sim/units/rgb_picture.h"

namespace {

namespace fs = std::filesystem;

bool Write(const fs::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool WriteImages(const fs::path& dir) {
  zev::EepromImageFields lpm;
  lpm.cfg0 = zev::CFG0_LPM | zev::CFG0_PWR_SEL;
  zev::EepromImageFields noStrings;
  noStrings.manufacturer = noStrings.product = noStrings.configuration = noStrings.interface = "";
  const std::pair<const char*, zev::EepromImageFields> kinds[] = {
      {"default", zev::EepromImageFields{}},
      {"test", zev::TestImageFields()},
      {"production", zev::ProductionImageFields("ZEV123456")},
      {"lpm", lpm},
      {"no-strings", noStrings},
  };
  for (const auto& [name, fields] : kinds) {
    for (uint32_t part : {128u, 256u, 512u}) {
      std::vector<uint8_t> image;
      std::string error;
      if (!zev::BuildEepromImage(fields, part, &image, &error)) continue;  // does not fit a small part
      if (!Write(dir / (std::string(name) + "-" + std::to_string(part) + ".bin"), image)) return false;
    }
  }
  return true;
}

bool WritePictures(const fs::path& dir) {
  // Widths with and without row padding, a single pixel, and one row.
  const std::pair<uint32_t, uint32_t> sizes[] = {{1, 1}, {3, 2}, {4, 3}, {37, 5}, {64, 1}};
  for (const auto& [width, height] : sizes) {
    zev::sim::RgbPicture picture(width, height);
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) picture.SetPixel(x, y, (x * 0x1F3) ^ (y * 0x2B0700) ^ 0x102030);
    }
    if (!Write(dir / (std::to_string(width) + "x" + std::to_string(height) + ".bmp"),
               zev::sim::EncodeBmp24(picture))) {
      return false;
    }
  }
  return true;
}

bool WriteIdLists(const fs::path& dir) {
  const char* lists[] = {"1209:0001", "1209:0001,1209:0002", "abcd:EF01,0:1,ffff:FFFF"};
  for (size_t i = 0; i < std::size(lists); ++i) {
    const std::string text = lists[i];
    if (!Write(dir / ("list-" + std::to_string(i) + ".txt"), std::vector<uint8_t>(text.begin(), text.end()))) {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zev-fuzz-seeds DIR\n");
    return 2;
  }
  const fs::path dir = argv[1];
  std::error_code error;
  for (const char* sub : {"eeprom", "bmp", "usb_ids"}) fs::create_directories(dir / sub, error);
  if (error || !WriteImages(dir / "eeprom") || !WritePictures(dir / "bmp") || !WriteIdLists(dir / "usb_ids")) {
    std::fprintf(stderr, "zev-fuzz-seeds: cannot write the seeds to %s\n", argv[1]);
    return 1;
  }
  return 0;
}
