/*
 * Derives a simulated chip's identity register values from its kind, and decodes its capabilities
 * and register-table generation from those values. It also converts variants to and from the names
 * a0, rev1 and fpga followed by a build number.
 */
#include "sim/core/chip_variant.h"

#include <charconv>

namespace zev::sim {

// Only SiliconRev1 gets this value; A0 and FPGA share the other.
uint32_t ChipVariant::IdRev() const { return kind == Kind::SiliconRev1 ? 0x9D000001 : 0x9D000000; }

uint32_t ChipVariant::FpgaRev() const { return kind == Kind::Fpga ? fpgaBuild : 0; }

ChipCapabilities ChipVariant::Capabilities() const { return DecodeChipCapabilities(IdRev(), FpgaRev()); }

uint32_t ChipVariant::I2cAssistGeneration() const { return Capabilities().i2cAssist; }

bool ChipVariant::HasHdmiAssist() const { return Capabilities().hdmiAssist; }

bool ChipVariant::HasPacked24Bpp() const { return Capabilities().packed24Bpp; }

RegisterGeneration ChipVariant::Registers() const {
  return {.newerLayout = HasPacked24Bpp(), .newI2cAssist = I2cAssistGeneration() == 2};
}

std::optional<ChipVariant> ChipVariant::Parse(std::string_view text) {
  if (text == "a0") return SiliconA0();
  if (text == "rev1") return SiliconRev1();
  if (text.starts_with("fpga")) {
    const std::string_view digits = text.substr(4);
    uint32_t build = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), build);
    // Only "fpga" followed solely by decimal digits naming a nonzero build that fits in 32 bits is
    // accepted: "fpga12" parses, while "fpga", "fpga0" and "fpga12x" do not.
    if (error == std::errc() && end == digits.data() + digits.size() && build != 0 && !digits.empty()) {
      return Fpga(build);
    }
  }
  return std::nullopt;
}

std::string ChipVariant::Name() const {
  switch (kind) {
    case Kind::SiliconA0:
      return "a0";
    case Kind::SiliconRev1:
      return "rev1";
    case Kind::Fpga:
      break;
  }
  return "fpga" + std::to_string(fpgaBuild);
}

}  // namespace zev::sim
