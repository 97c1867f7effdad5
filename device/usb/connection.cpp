/*
 * Opens the adapter's USB transport into the context's connection, copying the pipe handles and
 * speed from the opened handle records into a UsbDevice that points back at the context, then
 * probes it by reading ID_REV and closes it by releasing the handles before the device.
 */
#include "device/usb/connection.h"

#include "device/chip/registers.h"
#include "device/core/lib_context.h"
#include "device/usb/device_discovery.h"
#include "device/usb/register_access.h"

namespace zev {

uint32_t LibOpenTransport(LibContext& ctx) {
  auto device = std::make_unique<UsbDevice>();
  auto handles = std::make_unique<UsbHandles>();
  // A failed open releases whatever it acquired with the records.
  if (!UsbOpenDevice(ctx, handles.get())) return 1;

  // The device borrows the raw transport pointer, so the handles record must stay alive as long as
  // the device uses it.
  device->transport = handles->transport.get();
  device->bulkInPipe = handles->bulkInPipe;
  device->bulkOutPipe = handles->bulkOutPipe;
  device->interruptPipe = handles->interruptPipe;
  device->controlPipe = handles->controlPipe;
  device->speed = handles->speed;
  device->ctx = &ctx;
  device->magic = USB_DEVICE_MAGIC;
  // Both records move into ctx only after a successful open; on the early return the unique_ptrs
  // free them.
  ctx.connection.device = std::move(device);
  ctx.connection.handles = std::move(handles);
  return 0;
}

uint32_t LibProbeDevice(LibContext& ctx, uint32_t* idRev) {
  UsbDevice* dev = ctx.connection.device.get();
  if (dev == nullptr) return 1;
  uint32_t value = 0;
  const uint32_t result = GfxQueryRegDW(dev, ID_REV, &value);
  // The caller gets the value even when the query fails.
  if (idRev != nullptr) *idRev = value;
  return result;
}

void LibCloseConnection(LibContext& ctx) {
  if (ctx.connection.device == nullptr) return;
  if (ctx.connection.handles != nullptr) {
    UsbCloseDevice(ctx.connection.handles.get());
    ctx.connection.handles.reset();
  }
  ctx.connection.device.reset();
}

}  // namespace zev
