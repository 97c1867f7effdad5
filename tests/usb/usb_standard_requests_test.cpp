/*
 * Tests of the standard USB requests the library sends over the control pipe: the device
 * descriptor, the vendor and product ids, string descriptors, and the device name built from the
 * manufacturer and product strings. Adapters come from SimRig. ImageWith builds an EEPROM image
 * with chosen strings, and LoadImage makes the adapter re-read it by unplugging and plugging it.
 * The cases cover an erased image, three attempts per request, a lost product string, a device
 * that has no transport or is unplugged, and decoding a string descriptor's UTF-16 text.
 */
#include "device/usb/usb_standard_requests.h"

#include <gtest/gtest.h>

#include <vector>

#include "device/eeprom/eeprom_image_builder.h"
#include "device/usb/usb_id_list.h"
#include "tests/support/sim_rig.h"

namespace zev {
namespace {

// Builds a 512-byte image with vendor 0x1209, product 0x0002 and the given strings. A failed build
// fails the test, but the image is still returned.
std::vector<uint8_t> ImageWith(const std::string& manufacturer, const std::string& product) {
  EepromImageFields fields;
  fields.vendorId = 0x1209;
  fields.productId = 0x0002;
  fields.manufacturer = manufacturer;
  fields.product = product;
  std::vector<uint8_t> image;
  std::string error;
  EXPECT_TRUE(BuildEepromImage(fields, 512, &image, &error)) << error;
  return image;
}

// The rig's adapter, re-read from `image` as the chip does when it is plugged in.
void LoadImage(testing::SimRig& rig, std::vector<uint8_t> image) {
  rig.adapter().Unplug();
  rig.adapter().eeprom().Assign(std::move(image));
  rig.adapter().Plug();
}

TEST(StandardRequests, DeviceDescriptorIsTheOneTheAdapterPresents) {
  testing::SimRig rig;
  UsbDevice* dev = rig.Open();
  uint8_t descriptor[18] = {};
  ASSERT_TRUE(UsbGetDeviceDescriptor(dev, descriptor));
  // The 18 bytes must equal the descriptor the adapter presents at its current bus speed.
  const std::vector<uint8_t> expected = rig.adapter().descriptors().Device(rig.adapter().speed());
  ASSERT_EQ(expected.size(), 18u);
  EXPECT_EQ(std::vector<uint8_t>(descriptor, descriptor + 18), expected);

  uint16_t vid = 0, pid = 0;
  ASSERT_EQ(UsbGetVidPid(dev, &vid, &pid), 0u);
  EXPECT_EQ(vid, 0x1209);
  EXPECT_EQ(pid, 0x0002);
  // Both output pointers may be null, and the request still succeeds.
  EXPECT_EQ(UsbGetVidPid(dev, nullptr, nullptr), 0u);
}

TEST(StandardRequests, StringIndexZeroWithLanguageZeroIsTheLanguageTable) {
  testing::SimRig rig;
  UsbDevice* dev = rig.Open();
  uint8_t buffer[256] = {};
  uint32_t transferred = 0;
  // Index 0 with language 0 asks for the language table: length 4, type 3 (string), then language
  // id 0x0409 in little-endian order.
  ASSERT_TRUE(UsbGetStringDescriptor(dev, buffer, 0, 0, 256, &transferred));
  ASSERT_EQ(transferred, 4u);
  EXPECT_EQ(buffer[0], 4);
  EXPECT_EQ(buffer[1], 3);
  EXPECT_EQ(buffer[2] | buffer[3] << 8, 0x0409);
}

TEST(StandardRequests, DeviceNameFromTheImageStrings) {
  testing::SimRig rig;
  // The single byte 0xE9 comes back as U+00E9, and the manufacturer and product are joined by one
  // space.
  LoadImage(rig, ImageWith("Acme \xE9lectronique", "Display"));
  UsbDevice* dev = rig.Open();
  std::u16string name = u"unchanged";
  ASSERT_EQ(UsbGetDeviceName(dev, &name), 0u);
  EXPECT_EQ(name, u"Acme \u00E9lectronique Display");
}

TEST(StandardRequests, ErasedImageHasNoStringsAndLeavesTheNameAlone) {
  testing::SimRig rig;
  LoadImage(rig, std::vector<uint8_t>(512, 0xFF));
  UsbDevice* dev = rig.Open();
  std::u16string name = u"unchanged";
  // An erased image has no strings, so the name call fails and keeps the old name, while the ids
  // fall back to the chip's built-in pair.
  EXPECT_EQ(UsbGetDeviceName(dev, &name), 1u);
  EXPECT_EQ(name, u"unchanged");
  uint16_t vid = 0, pid = 0;
  ASSERT_EQ(UsbGetVidPid(dev, &vid, &pid), 0u);  // the chip's built-in identity
  EXPECT_EQ(vid, kBuiltInUsbId.vendor);
  EXPECT_EQ(pid, kBuiltInUsbId.product);
}

// Each request is tried three times: two failures are absorbed, three are not.
TEST(StandardRequests, ThreeAttemptsEach) {
  struct Case {
    uint32_t failures;
    bool succeeds;
  } cases[] = {{0, true}, {2, true}, {3, false}};
  for (const Case& c : cases) {
    testing::SimRig rig;
    UsbDevice* dev = rig.Open();
    // 0x7777 marks untouched output: after three failures the ids must still hold it.
    uint16_t vid = 0x7777, pid = 0x7777;
    rig.adapter().faults().failNext = c.failures;
    EXPECT_EQ(UsbGetVidPid(dev, &vid, &pid), c.succeeds ? 0u : 1u) << c.failures;
    EXPECT_EQ(vid, c.succeeds ? 0x1209 : 0x7777) << c.failures;

    rig.adapter().faults().failNext = c.failures;
    std::u16string name = u"unchanged";
    EXPECT_EQ(UsbGetDeviceName(dev, &name), c.succeeds ? 0u : 1u) << c.failures;
    EXPECT_EQ(name, c.succeeds ? u"Voskar ZEV Display Adapter" : u"unchanged") << c.failures;
  }
}

TEST(StandardRequests, ProductStringLostGivesTheManufacturerAlone) {
  testing::SimRig rig;
  UsbDevice* dev = rig.Open();
  // The manufacturer string is read at the first attempt, the product string fails
  // all three.
  struct FailAfterFirst final : UsbTransport {
    explicit FailAfterFirst(UsbTransport* inner) : inner_(inner) {}
    bool QuerySpeed(uint8_t* s) override { return inner_->QuerySpeed(s); }
    bool QueryInterfaceSettings(uint8_t a, uint8_t* c) override { return inner_->QueryInterfaceSettings(a, c); }
    bool QueryPipe(uint8_t a, uint8_t i, PipeInfo* p) override { return inner_->QueryPipe(a, i, p); }
    bool ControlTransfer(const SetupPacket& s, uint8_t* d, uint32_t* t) override {
      // wValue carries the descriptor type in its high byte and the string index in its low byte.
      // Index 2 always fails here; everything else is forwarded.
      seen.push_back(s.wValue);
      return (s.wValue & 0xFF) == 2 ? false : inner_->ControlTransfer(s, d, t);
    }
    bool ResetPipe(uint8_t p) override { return inner_->ResetPipe(p); }
    bool WritePipe(uint8_t p, const uint8_t* d, uint32_t l, uint32_t* w) override { return inner_->WritePipe(p, d, l, w); }
    UsbTransport* inner_;
    std::vector<uint16_t> seen;
  } lossy(dev->transport);
  // A copy of the device record pointing at the lossy transport, so the rig's own device record
  // keeps its real transport.
  UsbDevice view = *dev;
  view.transport = &lossy;
  std::u16string name;
  ASSERT_EQ(UsbGetDeviceName(&view, &name), 0u);
  EXPECT_EQ(name, u"Voskar");
  // One request for the manufacturer string (0x0301) and three for the product string (0x0302),
  // which matches three attempts each; no language-table request is sent.
  EXPECT_EQ(lossy.seen, (std::vector<uint16_t>{0x0301, 0x0302, 0x0302, 0x0302}));
}

TEST(StandardRequests, DeviceWithoutTransportFailsAtOnce) {
  UsbDevice closed;
  uint8_t descriptor[18];
  uint32_t transferred = 99;
  // A default UsbDevice has no transport. Each call fails without touching its outputs, and a null
  // device fails the same way.
  EXPECT_FALSE(UsbGetDeviceDescriptor(&closed, descriptor));
  EXPECT_FALSE(UsbGetDeviceDescriptor(nullptr, descriptor));
  EXPECT_FALSE(UsbGetStringDescriptor(&closed, descriptor, 1, 0x0409, 18, &transferred));
  EXPECT_EQ(transferred, 99u);
  EXPECT_EQ(UsbGetVidPid(nullptr, nullptr, nullptr), 1u);
}

TEST(StandardRequests, UnpluggedAdapterFailsBothRequests) {
  testing::SimRig rig;
  UsbDevice* dev = rig.Open();
  rig.adapter().Unplug();
  std::u16string name = u"unchanged";
  EXPECT_EQ(UsbGetVidPid(dev, nullptr, nullptr), 1u);
  EXPECT_EQ(UsbGetDeviceName(dev, &name), 1u);
  EXPECT_EQ(name, u"unchanged");
}

TEST(StandardRequests, StringDescriptorTextDropsTheHeaderAndAnOddByte) {
  // The header gives length 7 and type 3. Then 'A' and U+20AC follow as little-endian UTF-16
  // units, and the seventh byte is half a unit and is dropped.
  const uint8_t bytes[] = {7, 3, 'A', 0, 0xAC, 0x20, 'x'};
  EXPECT_EQ(StringDescriptorText(bytes, 7), u"A\u20AC");
  // A length of 2 covers only the header, and a length of 0 not even that.
  EXPECT_EQ(StringDescriptorText(bytes, 2), u"");
  EXPECT_EQ(StringDescriptorText(bytes, 0), u"");
}

}  // namespace
}  // namespace zev
