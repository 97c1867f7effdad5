/*
 * Sends GET_DESCRIPTOR requests on the default pipe and turns the replies into a vendor and
 * product id pair or a readable device name. StandardIn does the validity check and the retries.
 * UsbGetDeviceDescriptor and UsbGetStringDescriptor fill caller buffers through it, and
 * UsbGetVidPid and UsbGetDeviceName decode those buffers.
 */
#include "device/usb/usb_standard_requests.h"

#include <array>

namespace zev {
namespace {

bool HasTransport(const UsbDevice* dev) {
  return dev != nullptr && dev->magic == USB_DEVICE_MAGIC && dev->transport != nullptr;
}

// One standard IN request, tried kStandardRequestAttempts times without a pause. The
// reason of a failed attempt is not shown: the callers report the failure themselves.
bool StandardIn(UsbDevice* dev, uint16_t wValue, uint16_t wIndex, uint16_t wLength, uint8_t* data,
                uint32_t* transferred) {
  if (!HasTransport(dev)) return false;
  SetupPacket setup;
  setup.bmRequestType = kStandardInRequestType;
  setup.bRequest = kGetDescriptorRequest;
  setup.wValue = wValue;
  setup.wIndex = wIndex;
  setup.wLength = wLength;
  // Only a successful attempt writes `*transferred`; after every attempt fails, it keeps whatever
  // the caller set.
  for (int attempt = 0; attempt < kStandardRequestAttempts; ++attempt) {
    uint32_t count = 0;
    if (dev->transport->ControlTransfer(setup, data, &count)) {
      *transferred = count;
      return true;
    }
  }
  return false;
}

constexpr uint16_t kNameRequestLength = 256;

// The 256-byte buffer covers the largest reply a one-byte bLength can announce (255), so any
// string descriptor fits.
bool ReadStringText(UsbDevice* dev, uint8_t index, std::u16string* text) {
  std::array<uint8_t, kNameRequestLength> buffer{};
  uint32_t transferred = 0;
  if (!UsbGetStringDescriptor(dev, buffer.data(), index, kLanguageEnglishUs, kNameRequestLength, &transferred)) {
    return false;
  }
  *text = StringDescriptorText(buffer.data(), transferred);
  return true;
}

}  // namespace

bool UsbGetDeviceDescriptor(UsbDevice* dev, uint8_t* descriptor) {
  uint32_t transferred = 0;
  return StandardIn(dev, kDeviceDescriptorValue, kLanguageEnglishUs, kDeviceDescriptorLength, descriptor, &transferred);
}

bool UsbGetStringDescriptor(UsbDevice* dev, uint8_t* buffer, uint8_t index, uint16_t languageId, uint16_t length,
                            uint32_t* transferred) {
  uint32_t count = 0;
  // Example: index 2 gives wValue 0x0302, with the descriptor type in the high byte and the index
  // in the low byte.
  if (!StandardIn(dev, static_cast<uint16_t>(kStringDescriptorType | index), languageId, length, buffer, &count)) {
    return false;
  }
  if (transferred != nullptr) *transferred = count;
  return true;
}

uint32_t UsbGetVidPid(UsbDevice* dev, uint16_t* vendorId, uint16_t* productId) {
  std::array<uint8_t, kDeviceDescriptorLength> descriptor{};
  if (!UsbGetDeviceDescriptor(dev, descriptor.data())) return 1;
  // Device descriptor bytes 8-9 hold idVendor and bytes 10-11 hold idProduct, both little-endian.
  if (vendorId != nullptr) *vendorId = static_cast<uint16_t>(descriptor[8] | descriptor[9] << 8);
  if (productId != nullptr) *productId = static_cast<uint16_t>(descriptor[10] | descriptor[11] << 8);
  return 0;
}

uint32_t UsbGetDeviceName(UsbDevice* dev, std::u16string* name) {
  std::u16string manufacturer;
  if (!ReadStringText(dev, 1, &manufacturer)) return 1;
  std::u16string product;
  // A product string that cannot be read is not a failure; the manufacturer text is kept alone.
  if (ReadStringText(dev, 2, &product)) manufacturer += u" " + product;
  if (name != nullptr) *name = std::move(manufacturer);
  return 0;
}

std::u16string StringDescriptorText(const uint8_t* buffer, uint32_t transferred) {
  std::u16string text;
  // Two bytes or fewer is the header alone, so the text is empty. The count comes from
  // `transferred`, not from the descriptor's own length byte.
  if (buffer == nullptr || transferred <= 2) return text;
  // Example: 7 bytes received give (7 - 2) / 2 = 2 code units, taken from bytes 2 to 5.
  const uint32_t units = (transferred - 2) / 2;
  text.reserve(units);
  for (uint32_t i = 0; i < units; ++i) {
    text.push_back(static_cast<char16_t>(buffer[2 + 2 * i] | buffer[3 + 2 * i] << 8));
  }
  return text;
}

}  // namespace zev
