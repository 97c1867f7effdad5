#pragma once

#include <cstdint>

// Chip register names, addresses and the bit fields the code uses, all taken from the
// one register table (register_map.def). Every register is 32 bits wide; addresses are
// byte addresses in a 16-bit space. The table's reset values and masks stay out of the
// library: only the virtual adapter expands them.
namespace zev {

#define ZEV_REGISTER(name, address, present, reset, writable, readable, hardware) \
  inline constexpr uint32_t name = address;
#define ZEV_FIELD(reg, field, mask) inline constexpr uint32_t reg##_##field = mask;
#include "device/chip/register_map.def"

// SEQ DATA0..15, one every 4 bytes.
inline constexpr uint32_t SeqData(uint32_t n) { return SEQ_DATA0 + 4 * n; }

// HDMI core: its byte-wide register n lives in the low byte of HDMI_CORE_BASE + 4n.
inline constexpr uint32_t HDMI_CORE_BASE = 0x9000;
inline constexpr uint32_t HDMI_CORE_END = 0x9FFF;
inline constexpr uint32_t HdmiCoreRegister(uint32_t n) { return HDMI_CORE_BASE + 4 * n; }

}  // namespace zev
