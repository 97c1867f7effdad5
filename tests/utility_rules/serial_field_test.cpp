/*
 * Checks how the serial field of an EEPROM image is found, read and written. LocateSerialField
 * follows a locator, made of a length byte at 0x36 and an offset byte at 0x37, to a descriptor at
 * twice the offset. The descriptor's first byte must repeat the length, and its text starts two
 * bytes in as UTF-16LE characters. ImageForAdapter builds a full EEPROM image with the padded
 * serial and an erased tail, while ImageFileWithSerial rewrites the file itself. When either
 * refuses, it reports a Fault and leaves bytes empty.
 */
#include "ZEVUtility/rules/serial_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/eeprom/eeprom_image_builder.h"
#include "tests/utility_rules/serial_image_support.h"

namespace zev::utility {
namespace {

using testing::ImageWithSerial;
using testing::ImageWithSerialField;
using Fault = SerialImage::Fault;

TEST(SerialField, ReadsTheSerialOfImages) {
  // An image as the toolset generates it.
  std::vector<uint8_t> generated;
  std::string error;
  // The image from BuildEepromImage must be located like the hand-made ones; error explains a
  // build failure.
  ASSERT_TRUE(BuildEepromImage(ProductionImageFields("SN-0009"), 512, &generated, &error)) << error;
  SerialFieldLookup lookup = LocateSerialField(generated);
  ASSERT_TRUE(lookup.field) << ::testing::PrintToString(lookup.error);
  EXPECT_EQ(ReadSerialText(generated, *lookup.field), u"SN-0009");
  EXPECT_EQ(SerialOnDevice(generated), u"SN-0009");

  // Locator (0x14, 0x72): a 20-byte descriptor at 0xE4 with 9 characters.
  const std::vector<uint8_t> image = ImageWithSerialField(256, 0x14, 0x72, u"ZEV000001");
  lookup = LocateSerialField(image);
  ASSERT_TRUE(lookup.field);
  // The descriptor starts at 0x72 * 2 = 0xE4, and its text starts two bytes later at 0xE6. Its 20
  // bytes, less the 2-byte head, hold 9 two-byte characters.
  EXPECT_EQ(lookup.field->TextOffset(), 0xE6u);
  EXPECT_EQ(lookup.field->Characters(), 9u);
  EXPECT_EQ(ReadSerialText(image, *lookup.field), u"ZEV000001");
}

TEST(SerialField, RefusesUnsoundLocators) {
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    std::u16string_view error;
  };
  // Changing the descriptor's first byte from 0x14 to 0x13 stops it matching the locator's length.
  std::vector<uint8_t> offByOne = ImageWithSerialField(256, 0x14, 0x72, u"ZEV000001");
  offByOne[0xE4] = 0x13;
  std::vector<uint8_t> zeroLength = ImageWithSerialField(256, 0x14, 0x72, u"");
  zeroLength[0x36] = 0;
  std::vector<uint8_t> zeroOffset = ImageWithSerialField(256, 0x14, 0x72, u"");
  zeroOffset[0x37] = 0;
  const std::vector<uint8_t> erased(256, 0xFF);
  // This 0xF8-byte image ends exactly where the 20-byte descriptor at 0xE4 ends, so removing one
  // byte leaves the descriptor past the end.
  const std::vector<uint8_t> fits = ImageWithSerialField(0xF8, 0x14, 0x72, u"");  // ends with the descriptor
  // A missing, zero or 0xFF length byte gives the length error. A file that holds 0x36 but ends
  // before 0x37 gives the locator error, as does each bad offset or descriptor.
  const Case cases[] = {
      {"length 0", zeroLength, kBadSerialLengthText},
      {"erased image (0xFF)", erased, kBadSerialLengthText},
      {"file ends before the locator", std::vector<uint8_t>(fits.begin(), fits.begin() + 0x36), kBadSerialLengthText},
      {"file ends inside the locator", std::vector<uint8_t>(fits.begin(), fits.begin() + 0x37), kBadSerialLocatorText},
      {"offset 0", zeroOffset, kBadSerialLocatorText},
      {"offset 0xFF", ImageWithSerialField(512, 0x14, 0xFF, u""), kBadSerialLocatorText},
      {"descriptor past the end", std::vector<uint8_t>(fits.begin(), fits.end() - 1), kBadSerialLocatorText},
      {"descriptor's length byte differs", offByOne, kBadSerialLocatorText},
      {"descriptor in the fixed fields", ImageWithSerialField(256, 0x14, 0x10, u""), kBadSerialLocatorText},
  };
  for (const Case& c : cases) {
    const SerialFieldLookup lookup = LocateSerialField(c.image);
    EXPECT_FALSE(lookup.field) << c.what;
    EXPECT_EQ(lookup.error, c.error) << c.what;
    EXPECT_FALSE(SerialOnDevice(c.image)) << c.what;
  }
  // Offset 0x25 puts the descriptor at 0x4A and is accepted, while offset 0x10, putting it at
  // 0x20, is refused.
  EXPECT_TRUE(LocateSerialField(fits).field);
  // The first place a descriptor may start, right after the fixed fields.
  EXPECT_TRUE(LocateSerialField(ImageWithSerialField(256, 0x14, 0x25, u"")).field);
}

TEST(SerialField, OnlySignedImagesPresentASerial) {
  std::vector<uint8_t> image = ImageWithSerial(256, 9, u"ZEV000001");
  EXPECT_EQ(SerialOnDevice(image), u"ZEV000001");
  // Changing byte 0 alone makes SerialOnDevice give nothing, although the field is intact; an
  // empty image also gives nothing.
  image[0] = 0xA4;
  EXPECT_FALSE(SerialOnDevice(image));
  EXPECT_FALSE(SerialOnDevice({}));
}

TEST(SerialField, AdapterImageHoldsThePaddedSerialAndErasedTail) {
  // An 8-character field, serial SN-9, a 200-byte file for a 256-byte EEPROM.
  const std::vector<uint8_t> file = ImageWithSerial(200, 8, u"SN-0009?");
  const SerialImage image = ImageForAdapter(file, 256, u"SN-9");
  ASSERT_TRUE(image.ok());
  EXPECT_EQ(image.stored, u"0000SN-9");
  EXPECT_TRUE(image.notStored.empty());
  ASSERT_EQ(image.bytes.size(), 256u);
  std::vector<uint8_t> expected = file;
  const uint8_t field[] = {'0', 0, '0', 0, '0', 0, '0', 0, 'S', 0, 'N', 0, '-', 0, '9', 0};
  std::copy(std::begin(field), std::end(field), expected.begin() + 0x82);
  // Bytes past the 200 that came from the file are filled with 0xFF up to the 256-byte EEPROM
  // size.
  expected.resize(256, 0xFF);
  EXPECT_EQ(image.bytes, expected);

  // The file rewritten with the next serial keeps its length and all other bytes.
  const SerialImage rewritten = ImageFileWithSerial(file, u"SN-A");
  ASSERT_TRUE(rewritten.ok());
  expected.resize(200);
  // Only the last character, at 0x82 + 7 * 2, changes, from '9' to 'A'; the padding stays as it
  // was.
  expected[0x82 + 14] = 'A';
  EXPECT_EQ(rewritten.bytes, expected);
}

TEST(SerialField, FieldSizesAndCharactersThatDoNotFit) {
  struct Case {
    const char* what;
    uint8_t d;
    std::u16string serial;
    Fault fault;
    std::vector<uint8_t> field;  // the bytes from the text offset to the descriptor's end
    std::u16string notStored;
  };
  // With a descriptor of length d at 0x80, the field holds (d - 2) / 2 characters, rounded down.
  // An odd d leaves the last byte as it was, 0x11 here. Shorter serials are padded with leading
  // '0's, and longer ones are refused.
  const Case cases[] = {
      {"0 characters, empty serial", 2, u"", Fault::kNone, {}, u""},
      {"0 characters, a serial", 2, u"1", Fault::kSerialTooLong, {}, u""},
      {"odd length 3: 0 characters", 3, u"", Fault::kNone, {0x11}, u""},
      {"1 character", 4, u"7", Fault::kNone, {'7', 0}, u""},
      {"1 character padded", 4, u"", Fault::kNone, {'0', 0}, u""},
      {"longer than the field", 4, u"12", Fault::kSerialTooLong, {}, u""},
      {"odd length 7: last byte untouched", 7, u"AB", Fault::kNone, {'A', 0, 'B', 0, 0x11}, u""},
      {"non-ASCII: low 8 bits", 10, u"\u00C4\u20AC\U0001F600", Fault::kNone,
       {0xC4, 0, 0xAC, 0, 0x3D, 0, 0x00, 0}, u"\u20AC\U0001F600"},
  };
  // In the non-ASCII case, the serial is four UTF-16 units: C4, 20AC, and the surrogate pair D83D
  // DE00. They fill the four characters of d 10, each keeping its low byte, and the units above
  // 0xFF are listed in notStored.
  for (const Case& c : cases) {
    const std::vector<uint8_t> file = ImageWithSerialField(256, c.d, 0x40, u"");
    const SerialImage image = ImageForAdapter(file, 256, c.serial);
    EXPECT_EQ(image.fault, c.fault) << c.what;
    if (!image.ok()) {
      EXPECT_TRUE(image.bytes.empty()) << c.what;
      continue;
    }
    // The field runs from 0x82 to 0x80 + d, and the byte just after it must stay 0x11 whatever the
    // serial is.
    EXPECT_EQ(std::vector<uint8_t>(image.bytes.begin() + 0x82, image.bytes.begin() + 0x80 + c.d), c.field) << c.what;
    EXPECT_EQ(image.bytes[0x80 + c.d], 0x11) << c.what << ": the byte after the descriptor";
    EXPECT_EQ(image.notStored, c.notStored) << c.what;
  }
  EXPECT_EQ(SerialNotStoredWarning(u"\u20AC"), u"Serial number characters stored by their low 8 bits only: \u20AC\r\n");
}

TEST(SerialField, ImagesRefusedWithTheirReason) {
  const std::vector<uint8_t> file = ImageWithSerial(256, 8, u"");
  // A 256-byte file is too big for a 128-byte EEPROM, and both builders refuse an empty file.
  EXPECT_EQ(ImageForAdapter(file, 128, u"1").fault, Fault::kFileTooBig);
  EXPECT_EQ(ImageForAdapter({}, 256, u"1").fault, Fault::kFileEmpty);
  EXPECT_EQ(ImageFileWithSerial({}, u"1").fault, Fault::kFileEmpty);

  // The file is read anew for each adapter; a locator spoilt since the box was ticked
  // is caught before anything is written.
  std::vector<uint8_t> spoilt = file;
  // Offset 0xFF at 0x37 is refused as a locator even with a 512-byte EEPROM, and nothing is built.
  spoilt[0x37] = 0xFF;
  const SerialImage refused = ImageForAdapter(spoilt, 512, u"1");
  EXPECT_EQ(refused.fault, Fault::kBadLocator);
  EXPECT_EQ(refused.locatorError, kBadSerialLocatorText);
  EXPECT_TRUE(refused.bytes.empty());
  EXPECT_EQ(ImageFileWithSerial(spoilt, u"1").fault, Fault::kBadLocator);

  // The descriptor must lie in the file: erased bytes after a short file do not count.
  const std::vector<uint8_t> cut(file.begin(), file.begin() + 0x85);
  // The 8-character descriptor at 0x80 runs to 0x92, past the end of the 0x85-byte file, so it is
  // refused although the EEPROM is 256 bytes.
  EXPECT_EQ(ImageForAdapter(cut, 256, u"1").fault, Fault::kBadLocator);
}

}  // namespace
}  // namespace zev::utility
