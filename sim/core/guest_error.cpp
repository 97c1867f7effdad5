/*
 * Gives each guest error kind a printable name and sums the per-kind counters; a value outside the
 * four kinds prints as "?".
 */
#include "sim/core/guest_error.h"

#include <numeric>

namespace zev::sim {

const char* GuestErrorKindName(GuestErrorKind kind) {
  switch (kind) {
    case GuestErrorKind::UndecodedAddress:
      return "undecoded address";
    case GuestErrorKind::ReadOnlyBits:
      return "read-only bits";
    case GuestErrorKind::I2cDataWhileDisabled:
      return "I2C data while disabled";
    case GuestErrorKind::TimingWhileScanning:
      return "timing while scanning out";
  }
  return "?";
}

// The uint64_t{0} seed keeps the sum in 64 bits; an int seed would make accumulate add in int.
uint64_t GuestErrorCounts::Total() const { return std::accumulate(byKind.begin(), byKind.end(), uint64_t{0}); }

}  // namespace zev::sim
