// The EDID report of every real EDID in the test data against Debian's edid-decode,
// an independent reading of the same file, field by field: manufacturer, product id,
// date and week, revision, input kind, screen size, preferred mode, and the checks
// after the raw dump (checksum, extension blocks).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZEVUtility/rules/edid_report.h"
#include "ZEVUtility/rules/utf16.h"
#include "tests/support/temp_dir.h"

namespace zev::utility {
namespace {

namespace fs = std::filesystem;

// The fields of a report, from either reading. Absent fields stay empty or none.
struct Fields {
  std::string manufacturer;
  std::optional<unsigned> product;
  std::optional<unsigned> year;
  std::optional<unsigned> week;  // 0: none given; 255: the year is a model year
  std::string revision;
  std::string input;  // "Digital" or "Analog"
  std::optional<unsigned> widthCm, heightCm;
  bool preferredFlag = false;  // the first descriptor is the preferred timing
  std::optional<unsigned> preferredWidth, preferredHeight;
  std::optional<double> preferredHz;
  bool interlaced = false;
  std::optional<unsigned> checksum, checksumExpected;
  unsigned extensions = 0;
};

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// edid-decode's output, with the hex dump skipped; empty when it cannot be run.
std::string RunEdidDecode(const std::string& path) {
  std::string out;
  const std::string command = Quoted(ZEV_EDID_DECODE) + " -s " + Quoted(path) + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, got);
  return out;
}

// The text after `label` on the first line holding it ("" when none).
std::string After(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  if (at == std::string::npos) return {};
  const size_t from = at + label.size();
  return text.substr(from, text.find_first_of("\r\n", from) - from);
}

Fields EdidDecodeFields(const std::string& out) {
  Fields f;
  f.manufacturer = After(out, "Manufacturer: ");
  if (const std::string model = After(out, "    Model: "); !model.empty()) f.product = std::stoul(model);
  unsigned week = 0, year = 0;
  if (std::sscanf(After(out, "Made in: ").c_str(), "week %u of %u", &week, &year) == 2) {
    f.week = week;
    f.year = year;
  } else if (std::sscanf(After(out, "Made in: ").c_str(), "%u", &year) == 1) {
    f.week = 0;
    f.year = year;
  } else if (std::sscanf(After(out, "Model year: ").c_str(), "%u", &year) == 1) {
    f.week = 255;
    f.year = year;
  }
  f.revision = After(out, "EDID Structure Version & Revision: ");
  if (out.find("    Digital display") != std::string::npos) f.input = "Digital";
  if (out.find("    Analog display") != std::string::npos) f.input = "Analog";
  unsigned w = 0, h = 0;
  if (std::sscanf(After(out, "Maximum image size: ").c_str(), "%u cm x %u cm", &w, &h) == 2) {
    f.widthCm = w;
    f.heightCm = h;
  }
  f.preferredFlag = out.find("First detailed timing is the preferred timing") != std::string::npos ||
                    out.find("First detailed timing includes the native") != std::string::npos;
  char interlace = 0;
  double hz = 0;
  const std::string dtd = After(out, "DTD 1: ");
  if (std::sscanf(dtd.c_str(), "%ux%u%c %lf Hz", &w, &h, &interlace, &hz) == 4) {
    f.preferredWidth = w;
    f.preferredHeight = h;
    f.interlaced = interlace == 'i';
    f.preferredHz = hz;
  }
  unsigned checksum = 0, expected = 0;
  const std::string sum = After(out, "\nChecksum: ");
  const int got = std::sscanf(sum.c_str(), "0x%x (should be 0x%x)", &checksum, &expected);
  if (got >= 1) f.checksum = checksum;
  f.checksumExpected = got == 2 ? expected : checksum;
  if (const std::string ext = After(out, "  Extension blocks: "); !ext.empty()) f.extensions = std::stoul(ext);
  return f;
}

Fields ReportFields(const EdidReport& r) {
  const std::string report = ToUtf8(r.report);
  const std::string box = ToUtf8(r.edidBox);
  Fields f;
  f.manufacturer = After(report, "Manufacturer ID ................................ ");
  unsigned a = 0, b = 0;
  double hz = 0;
  if (std::sscanf(After(report, "Product ID ....................................... ").c_str(), "0x%x", &a) == 1) {
    f.product = a;
  }
  if (std::sscanf(After(report, "Date .............................................. ").c_str(), "%u, Iso Week %u", &a,
                  &b) == 2) {
    f.year = a;
    f.week = b;
  }
  f.revision = After(report, "EDID Revision ................................... ");
  const std::string input = After(report, "Video Input signal type ........................ ");
  f.input = input.find("Digital") != std::string::npos ? "Digital" : input.rfind("Analog", 0) == 0 ? "Analog" : "";
  if (std::sscanf(After(report, "Screen size ...................................... ").c_str(), "%ux%u cm", &a, &b) ==
      2) {
    f.widthCm = a;
    f.heightCm = b;
  }
  const std::string preferred = After(report, "Preferred Mode ................................. ");
  f.preferredFlag = !preferred.empty();
  if (std::sscanf(preferred.c_str(), "%ux%u @ %lfHz", &a, &b, &hz) == 3) {
    f.preferredWidth = a;
    f.preferredHeight = b;
    f.preferredHz = hz;
  }
  if (std::sscanf(After(box, "Checksum ......................................... ").c_str(), "0x%x", &a) == 1) {
    f.checksum = a;
    f.checksumExpected = a;
  }
  if (std::sscanf(After(box, ", wrong: expected ").c_str(), "0x%x", &b) == 1) f.checksumExpected = b;
  if (std::sscanf(After(box, "Extension blocks ................................. ").c_str(), "%u", &a) == 1) {
    f.extensions = a;
  }
  return f;
}

// Both readings of one file, field by field. The preferred mode is compared where the
// first descriptor is a timing (a pixel clock); the report shows refresh 0 otherwise.
// Interlaced timings: edid-decode gives the frame height, the descriptor (and so the
// report, which takes it as it stands) the field height.
// True when the preferred modes were compared.
bool ExpectSameFields(const std::vector<uint8_t>& bytes, const std::string& decoded) {
  const EdidReport report = EdidReportShow(bytes);
  if (decoded.find("No EDID header found") != std::string::npos) {
    EXPECT_FALSE(report.headerOk);
    EXPECT_EQ(ToUtf8(report.edidBox), " Bad EDID info ");
    return false;
  }
  EXPECT_TRUE(report.headerOk);
  const Fields want = EdidDecodeFields(decoded);
  const Fields got = ReportFields(report);
  // Both readings must have been understood, or equal blanks would pass.
  EXPECT_EQ(want.manufacturer.size(), 3u) << decoded;
  EXPECT_TRUE(want.product && want.year && want.week && want.checksum) << decoded;
  EXPECT_FALSE(want.revision.empty() || want.input.empty()) << decoded;
  EXPECT_EQ(got.manufacturer, want.manufacturer);
  EXPECT_EQ(got.product, want.product);
  EXPECT_EQ(got.year, want.year);
  EXPECT_EQ(got.week, want.week);
  EXPECT_EQ(got.revision, want.revision);
  EXPECT_EQ(got.input, want.input);
  if (want.widthCm) {
    EXPECT_EQ(got.widthCm, want.widthCm);
    EXPECT_EQ(got.heightCm, want.heightCm);
  } else {  // a variable size or an aspect ratio: one of the two bytes is 0
    EXPECT_TRUE(got.widthCm && got.heightCm && (*got.widthCm == 0 || *got.heightCm == 0));
  }
  EXPECT_EQ(got.preferredFlag, want.preferredFlag);
  const bool timing = bytes[54] != 0 || bytes[55] != 0;
  const bool comparePreferred = got.preferredFlag && timing;
  if (comparePreferred) {
    EXPECT_TRUE(want.preferredWidth && got.preferredHz) << "edid-decode lists no first timing";
    if (!want.preferredWidth || !got.preferredHz) return false;
    EXPECT_EQ(got.preferredWidth, want.preferredWidth);
    EXPECT_EQ(got.preferredHeight, want.interlaced ? *want.preferredHeight / 2 : *want.preferredHeight);
    if (!want.interlaced) {
      EXPECT_EQ(*got.preferredHz, std::floor(*want.preferredHz + 5e-7));
    }
  } else if (got.preferredFlag) {
    EXPECT_EQ(got.preferredHz, 0.0) << "no pixel clock";
  }
  EXPECT_EQ(got.checksum, want.checksum);
  EXPECT_EQ(got.checksumExpected, want.checksumExpected);
  EXPECT_EQ(got.extensions, want.extensions);
  return comparePreferred;
}

std::vector<uint8_t> ReadFile(const fs::path& path) { return testing::ReadFileBytes(path.string()); }

TEST(EdidReportAgainstEdidDecode, EveryRealEdid) {
  ASSERT_STRNE(ZEV_EDID_DECODE, "") << "edid-decode is not installed (scripts/install-deps.sh installs it)";
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(std::string(ZEV_DATA_DIR) + "/edid")) {
    if (entry.path().extension() == ".bin") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 140u) << "the EDID collection is incomplete";
  size_t preferredCompared = 0;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    if (ExpectSameFields(ReadFile(file), RunEdidDecode(file.string()))) ++preferredCompared;
  }
  EXPECT_GE(preferredCompared, 110u);
}

// A block whose checksum byte is wrong: the report is made all the same, and the
// checks after the dump give the value edid-decode says it should be.
TEST(EdidReportAgainstEdidDecode, WrongChecksum) {
  ASSERT_STRNE(ZEV_EDID_DECODE, "") << "edid-decode is not installed (scripts/install-deps.sh installs it)";
  testing::TempDir dir;
  for (const char* name : {"sony-gdmf520-vga.bin", "asus-vw246-hdmi.bin"}) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> bytes = ReadFile(std::string(ZEV_DATA_DIR) + "/edid/" + name);
    bytes[127] ^= 0x10;
    const std::string decoded = RunEdidDecode(dir.Write(name, bytes));
    ASSERT_NE(decoded.find("(should be 0x"), std::string::npos) << decoded;
    EXPECT_TRUE(ExpectSameFields(bytes, decoded));
  }
}

}  // namespace
}  // namespace zev::utility
