#pragma once

#include <cstdint>
#include <string>

#include "device/usb/usb_device.h"

// The two USB standard requests the utility sends on the default pipe to learn which
// adapter is attached: the device descriptor and string descriptors (USB 2.0
// chapter 9 layouts), and the identity built from them. The shared library does not
// use them.
namespace zev {

inline constexpr uint8_t kStandardInRequestType = 0x80;  // device to host, standard, device
inline constexpr uint8_t kGetDescriptorRequest = 0x06;
inline constexpr uint16_t kDeviceDescriptorValue = 0x0100;
inline constexpr uint16_t kStringDescriptorType = 0x0300;  // OR the string index
inline constexpr uint16_t kLanguageEnglishUs = 0x0409;
inline constexpr uint16_t kDeviceDescriptorLength = 18;
// Each request is tried this often, back to back, before it counts as failed.
inline constexpr int kStandardRequestAttempts = 3;

// The 18-byte device descriptor into `descriptor`. False for a device without an open
// transport, or when every attempt failed.
bool UsbGetDeviceDescriptor(UsbDevice* dev, uint8_t* descriptor);
// String descriptor `index` in `languageId`, at most `length` bytes into `buffer`;
// `transferred` receives the number of bytes the device sent. Index 0 with language 0
// gives the language table.
bool UsbGetStringDescriptor(UsbDevice* dev, uint8_t* buffer, uint8_t index, uint16_t languageId, uint16_t length,
                            uint32_t* transferred);

// idVendor and idProduct from the device descriptor: 0 success, 1 failure (the
// outputs are then left alone). Null pointers are skipped.
uint32_t UsbGetVidPid(UsbDevice* dev, uint16_t* vendorId, uint16_t* productId);
// Manufacturer string (index 1) + " " + product string (index 2), or the manufacturer
// alone when the product string cannot be read: 0 success, 1 when the manufacturer
// string cannot be read (`name` is then not changed).
uint32_t UsbGetDeviceName(UsbDevice* dev, std::u16string* name);

// The text of a string descriptor: the UTF-16LE code units after its two-byte header,
// of the `transferred` bytes received (an odd last byte is dropped).
std::u16string StringDescriptorText(const uint8_t* buffer, uint32_t transferred);

}  // namespace zev
