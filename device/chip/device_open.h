#pragma once

#include <cstdint>

namespace zev {

struct LibContext;

// Opens the single adapter into ctx.connection for a library instance and probes it:
// the transport's open (LibOpenTransport), then what a fresh connection starts with —
// the utility's identity banner and the HDMI audio settings at their defaults.
// 0 success, 1 failure (then nothing stays open).
uint32_t LibOpenConnection(LibContext& ctx);

}  // namespace zev
