// The virtual adapter's descriptor builder: what the chip presents on the bus for an
// EEPROM image, at every speed. Whatever the image holds, what goes on the wire is well
// formed: an image that is not sound falls back to the built-in identity, and lengths
// agree with the bytes sent.
// Seeds: generated/eeprom
#include <cstdint>
#include <span>
#include <vector>

#include "device/eeprom/eeprom_image.h"
#include "sim/usb/usb_descriptors.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using zev::sim::BusSpeed;

uint16_t U16(const std::vector<uint8_t>& d, size_t at) { return static_cast<uint16_t>(d[at] | d[at + 1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const zev::sim::UsbDescriptors d = zev::sim::UsbDescriptors::FromEeprom(std::span<const uint8_t>(data, size));
  if (d.FromImage()) FUZZ_CHECK(zev::EepromImage(std::span<const uint8_t>(data, size)).HasSignature());
  const uint16_t vendor = d.VendorId();
  const uint16_t product = d.ProductId();
  for (BusSpeed speed : {BusSpeed::Full, BusSpeed::High, BusSpeed::Super}) {
    const std::vector<uint8_t> device = d.Device(speed);
    FUZZ_CHECK(device.size() == 18 && device[0] == 18 && device[1] == 0x01);
    if (speed == BusSpeed::High) FUZZ_CHECK(U16(device, 8) == vendor && U16(device, 10) == product);
    const std::vector<uint8_t> config = d.Configuration(speed);
    FUZZ_CHECK(config.size() == (speed == BusSpeed::Super ? 44u : 32u));
    FUZZ_CHECK(config[0] == 9 && config[1] == 0x02 && U16(config, 2) == config.size());
    const auto qualifier = d.DeviceQualifier(speed);
    const auto other = d.OtherSpeedConfiguration(speed);
    FUZZ_CHECK(qualifier.has_value() == (speed == BusSpeed::High) && other.has_value() == qualifier.has_value());
    if (qualifier) FUZZ_CHECK(qualifier->size() == 10 && (*other)[1] == 0x07 && other->size() == 32);
  }
  if (const auto bos = d.Bos()) FUZZ_CHECK(bos->size() >= 5 && U16(*bos, 2) == bos->size());
  for (uint8_t n = 0; n <= 6; ++n) {
    if (const auto text = d.String(n)) FUZZ_CHECK(text->size() >= 2 && (*text)[0] == text->size() && (*text)[1] == 3);
  }
  return 0;
}
