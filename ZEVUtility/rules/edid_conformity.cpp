/*
 * Appends EDID base-block checks to a text: the stored checksum against the value that makes all
 * 128 bytes sum to zero modulo 256, the announced extension count, and the version pair.
 */
#include "ZEVUtility/rules/edid_conformity.h"

#include <numeric>

#include "ZEVUtility/rules/format_utf16.h"
#include "device/video/edid/edid.h"

namespace zev::utility {
namespace {

constexpr size_t kChecksumByte = 127;  // makes the 128 bytes sum to 0 modulo 256
constexpr size_t kExtensionCountByte = 126;
constexpr size_t kVersionByte = 18;
constexpr size_t kRevisionByte = 19;
constexpr uint8_t kDefinedVersion = 1;
constexpr uint8_t kLastDefinedRevision = 4;

}  // namespace

std::u16string EdidConformityText(std::span<const uint8_t> edid) {
  std::u16string text = u"\r\n\r\nEDID checks:\r\n";
  // A span that is too short stops after a line giving its size, so no byte beyond it is read.
  if (edid.size() < kEdidBlockSize) {
    return text + FormatUtf16("  Block ............................................ %zu of 128 bytes\r\n", edid.size());
  }
  const uint8_t checksum = edid[kChecksumByte];
  // For bytes summing to 0x1234 the remainder is 0x34 and the expected byte is 0xCC; a remainder
  // of 0 gives 0x100, which the cast turns into 0.
  const auto expected = static_cast<uint8_t>(
      0x100 - std::accumulate(edid.begin(), edid.begin() + kChecksumByte, 0u) % 0x100);
  text += checksum == expected
              ? FormatUtf16("  Checksum ......................................... 0x%02X, correct\r\n", checksum)
              : FormatUtf16("  Checksum ......................................... 0x%02X, wrong: expected 0x%02X\r\n",
                         checksum, expected);
  text += FormatUtf16("  Extension blocks ................................. %u\r\n", edid[kExtensionCountByte]);
  const uint8_t version = edid[kVersionByte];
  const uint8_t revision = edid[kRevisionByte];
  // Only version 1 with revision 0 to 4 counts as defined, so 1.4 passes and 1.5 or 2.0 gets the
  // note.
  const bool defined = version == kDefinedVersion && revision <= kLastDefinedRevision;
  text += FormatUtf16("  EDID version ..................................... %u.%u%s\r\n", version, revision,
                   defined ? "" : ", not a defined version (1.0 to 1.4)");
  return text;
}

}  // namespace zev::utility
