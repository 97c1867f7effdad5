#pragma once

#include <cstdint>

namespace zev {

struct LibContext;

// Opens the single adapter's transport into ctx.connection (no transfer yet). 0 success,
// 1 failure (then nothing stays open). A library instance opens through
// LibOpenConnection (device/chip/device_open.h), which also probes the adapter.
uint32_t LibOpenTransport(LibContext& ctx);
// Reads ID_REV through the open connection. 0 success, 1 failure or nothing open.
uint32_t LibProbeDevice(LibContext& ctx, uint32_t* idRev = nullptr);
// Releases the connection; harmless when nothing is open.
void LibCloseConnection(LibContext& ctx);

}  // namespace zev
