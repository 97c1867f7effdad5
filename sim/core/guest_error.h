#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zev::sim {

// What software did that the chip would not honour. The model goes on as the chip
// does (the access is ignored, or takes effect as it would), but says so: the trace
// counts and prints each one, and the in-process test rig fails a test that caused
// one it did not expect.
enum class GuestErrorKind : uint8_t {
  UndecodedAddress,      // a read or write of an address no unit and no register decodes
  ReadOnlyBits,          // a write that tries to change bits the register does not let software change
  I2cDataWhileDisabled,  // a command for the I2C bus while the I2C master is disabled
  TimingWhileScanning,   // a display timing register written while the display controller runs
};
inline constexpr size_t kGuestErrorKinds = 4;

struct GuestError {
  GuestErrorKind kind;
  uint16_t address = 0;
  uint32_t detail = 0;  // the value written, or the read-only bits it tried to change
  std::string text;     // one line, without the leading "guest error: "
};

// A short name of the kind ("undecoded address", "read-only bits", ...).
const char* GuestErrorKindName(GuestErrorKind kind);

// Counts per kind.
struct GuestErrorCounts {
  std::array<uint64_t, kGuestErrorKinds> byKind{};
  uint64_t& operator[](GuestErrorKind kind) { return byKind[static_cast<size_t>(kind)]; }
  uint64_t operator[](GuestErrorKind kind) const { return byKind[static_cast<size_t>(kind)]; }
  uint64_t Total() const;
};

}  // namespace zev::sim
