/*
 * Checks the serial-number production rules: which image paths and files serial mode accepts, the
 * checks made before programming starts, and a whole production run built from these rules.
 * ProductionRun mirrors one adapter's cycle. CheckSerialStart decides whether to go on,
 * ImageForAdapter builds the adapter's bytes with the current serial, and NextSerialNumber
 * advances. ImageFileWithSerial then rewrites the file so it holds the next serial. The fields
 * current, lastProgrammed and file carry state from one call to the next.
 */
#include "ZEVUtility/rules/production_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZEVUtility/rules/serial_number.h"
#include "tests/utility_rules/serial_image_support.h"

namespace zev::utility {
namespace {

using testing::ImageWithSerial;
using Kind = SerialStartDecision::Kind;

TEST(ProductionChecks, ImagePathNeedsBinAfterTheFirstCharacter) {
  struct Case {
    std::u16string path;
    bool valid;
  };
  // The path must contain ".bin", in that case and not at position 0. Its first occurrence must
  // start before position 260. A later suffix such as ".bak" is still accepted.
  const Case cases[] = {
      {u"/srv/a.bin", true},
      {u"a.bin", true},
      {u"/srv/a.bin.bak", true},
      {u".bin", false},
      {u"/srv/a.BIN", false},
      {u"/srv/a.txt", false},
      {u"", false},
      {std::u16string(258, u'x') + u".bin", true},   // first ".bin" at 258
      {std::u16string(259, u'x') + u".bin", true},   // at 259
      {std::u16string(260, u'x') + u".bin", false},  // at 260
  };
  for (const Case& c : cases) EXPECT_EQ(IsSerialModeImagePath(c.path), c.valid) << c.path.size();
}

TEST(ProductionChecks, ImageFileSizeAndSerialWhenTickingTheBox) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    uint32_t knownEepromSize;
    std::u16string_view error;
  };
  // Byte 0x36 holds the serial field's length, so the value 0xFF there makes the file refused with
  // kBadSerialLengthText.
  std::vector<uint8_t> noLength = ImageWithSerial(256, 9, u"SN-000001");
  noLength[0x36] = 0xFF;
  // A known EEPROM size of 0 means the size is unknown, and the limit is then 4096 bytes;
  // otherwise the limit is the EEPROM size itself.
  const Case cases[] = {
      {"size unknown: 4096 bytes accepted", ImageWithSerial(4096, 9, u"SN-000001"), 0, {}},
      {"size unknown: 4097 bytes refused", ImageWithSerial(4097, 9, u"SN-000001"), 0, kSerialModeFileTooBigText},
      {"256-byte part: 256 bytes accepted", ImageWithSerial(256, 9, u"SN-000001"), 256, {}},
      {"256-byte part: 257 bytes refused", ImageWithSerial(257, 9, u"SN-000001"), 256, kSerialModeFileTooBigText},
      {"empty file", {}, 256, kSerialModeReadFailedText},
      {"byte 0x36 is 0xFF", noLength, 256, kBadSerialLengthText},
  };
  for (const Case& c : cases) {
    const SerialModeImage image = CheckSerialModeImage(c.file, c.knownEepromSize);
    EXPECT_EQ(image.error, c.error) << c.what;
    if (c.error.empty()) {
      EXPECT_EQ(image.serial, u"SN-000001") << c.what;
      EXPECT_EQ(image.fieldCharacters, 9u) << c.what;
    }
  }
  EXPECT_EQ(SerialModeFileLimit(0), 4096u);
  EXPECT_EQ(SerialModeFileLimit(128), 128u);
}

TEST(ProductionChecks, StartChecksInOrder) {
  struct Case {
    SerialStartInput input;
    Kind kind;
    std::u16string text;
  };
  // Seventeen digits after the prefix, refused as too long.
  const std::u16string seventeen = u"SN-10000000000000000";
  // Whitespace-only fields count as blank, and sn- and SN- are different series. Board7X against
  // SN-5 is refused for the series before any question about a serial without a number. A current
  // equal to the maximum is accepted unless lastProgrammed already equals it, in which case the
  // series is used up. With the current below the maximum, current plus increment must not pass
  // the maximum: E+1 is F and passes, while E+2 is 0x10 and is refused. FFFFFFFFFFFFFFFE+2 is also
  // refused rather than wrapping past 64 bits. With a field length of 7, an eight-character
  // current or maximum is refused.
  const Case cases[] = {
      {{u"SN-0009", u"SN-000F", 1, u""}, Kind::kAccept, u""},
      {{u" ", u"", 1, u""}, Kind::kRefuse, std::u16string(kCurrentSerialBlankText)},
      {{u"SN-0009", u" \t", 1, u""}, Kind::kRefuse, std::u16string(kMaximumSerialBlankText)},
      {{u"sn-0001", u"SN-00FF", 1, u""}, Kind::kRefuse,
       u"'Maximum Serial Number' and 'Current Serial Number' must be in same series. It should be either in series "
       u"' sn-' or 'SN- '."},
      {{u"Board7X", u"Board7X", 1, u""}, Kind::kAsk, std::u16string(kNoNextSerialQuestion)},
      {{u"SN-", u"SN-5", 1, u""}, Kind::kAsk, std::u16string(kNoNextSerialQuestion)},
      {{u"Board7X", u"SN-5", 1, u""}, Kind::kRefuse,  // the series message comes first
       u"'Maximum Serial Number' and 'Current Serial Number' must be in same series. It should be either in series "
       u"' Board7X' or 'SN- '."},
      {{u"SN-0009", seventeen, 1, u""}, Kind::kRefuse, std::u16string(kSerialTooLongText)},
      {{u"SN-000F", u"SN-000F", 1, u"SN-000F"}, Kind::kRefuse, std::u16string(kSeriesExhaustedText)},
      {{u"SN-000F", u"SN-000F", 1, u"SN-000E"}, Kind::kAccept, u""},
      {{u"SN-000F", u"SN-000F", 1, u""}, Kind::kAccept, u""},
      {{u"SN-0010", u"SN-000F", 1, u""}, Kind::kRefuse, std::u16string(kMaximumBelowCurrentText)},
      {{u"SN-000E", u"SN-000F", 2, u""}, Kind::kRefuse, std::u16string(kNoNextSerialText)},
      {{u"SN-000E", u"SN-000F", 1, u""}, Kind::kAccept, u""},
      {{u"FFFFFFFFFFFFFFFE", u"FFFFFFFFFFFFFFFF", 2, u""}, Kind::kRefuse, std::u16string(kNoNextSerialText)},
      // A caller without the page's length-limited edits names the field's length.
      {{u"SN-0009", u"SN-000F", 1, u"", 7}, Kind::kAccept, u""},
      {{u"SN-00009", u"SN-000F", 1, u"", 7}, Kind::kRefuse,
       u"'Current Serial Number' and 'Maximum Serial Number' can have at most 7 characters, the length of the serial "
       u"number in the binary file."},
      {{u"SN-0009", u"SN-0000F", 1, u"", 7}, Kind::kRefuse,
       u"'Current Serial Number' and 'Maximum Serial Number' can have at most 7 characters, the length of the serial "
       u"number in the binary file."},
  };
  for (const Case& c : cases) {
    const SerialStartDecision decision = CheckSerialStart(c.input);
    EXPECT_EQ(decision.kind, c.kind) << ::testing::PrintToString(std::u16string(c.input.current));
    EXPECT_EQ(decision.text, c.text) << ::testing::PrintToString(std::u16string(c.input.current));
  }
}

// What the page and the programming thread do for each new adapter, built from the
// rules: check, program the current serial, advance, rewrite the file.
struct ProductionRun {
  std::vector<uint8_t> file;
  uint32_t eepromSize;
  std::u16string current, maximum, lastProgrammed;
  uint64_t increment = 1;

  // The serial the adapter got (as its field holds it), or the refusal's text.
  std::u16string ProgramNext() {
    // The check sees lastProgrammed, so after the maximum has been programmed once, the next call
    // returns kSeriesExhaustedText.
    const SerialStartDecision decision = CheckSerialStart({current, maximum, increment, lastProgrammed});
    if (decision.kind != Kind::kAccept) return decision.text;
    const SerialImage adapter = ImageForAdapter(file, eepromSize, current);
    if (!adapter.ok()) return u"adapter image refused";
    // At the maximum, NextSerialNumber returns the maximum itself, so current stops at SN-000F in
    // the run below.
    const std::u16string next = NextSerialNumber(ParseSerialNumber(current), ParseSerialNumber(maximum), increment);
    // lastProgrammed must take current before current advances, because the exhausted check
    // compares the two.
    lastProgrammed = current;
    current = next;
    const SerialImage rewritten = ImageFileWithSerial(file, next);
    if (!rewritten.ok()) return u"file image refused";
    // The file is replaced only after the rewrite succeeds, so the next cycle reads the new serial
    // from it.
    file = rewritten.bytes;
    // Returns the serial as the field stores it, padded, not as typed.
    return adapter.stored;
  }
  std::u16string FileSerial() const { return CheckSerialModeImage(file, eepromSize).serial; }
};

// Seven adapters get 9 through F, and after each one the file already holds the serial for the
// next adapter.
TEST(ProductionChecks, SeriesRunsToItsMaximumThenStops) {
  ProductionRun run{ImageWithSerial(256, 7, u"SN-0009"), 256, u"SN-0009", u"SN-000F", u""};
  ASSERT_EQ(run.FileSerial(), u"SN-0009");
  const std::u16string expected[] = {u"SN-0009", u"SN-000A", u"SN-000B", u"SN-000C",
                                     u"SN-000D", u"SN-000E", u"SN-000F"};
  for (const std::u16string& serial : expected) {
    EXPECT_EQ(run.ProgramNext(), serial);
    EXPECT_EQ(run.FileSerial(), run.current);
  }
  EXPECT_EQ(run.current, u"SN-000F");
  EXPECT_EQ(run.FileSerial(), u"SN-000F");
  // After F is programmed, lastProgrammed and current are both SN-000F, so an eighth adapter is
  // refused.
  EXPECT_EQ(run.ProgramNext(), kSeriesExhaustedText);
}

TEST(ProductionChecks, ShortSerialIsPaddedInTheFieldAndTheFile) {
  // An eight-character field with the four-character serial SN-9: the adapter and the rewritten
  // file both get the serial padded with leading zeros, and the file keeps its 200 bytes.
  ProductionRun run{ImageWithSerial(200, 8, u"XXXXXXXX"), 256, u"SN-9", u"SN-F", u""};
  EXPECT_EQ(run.ProgramNext(), u"0000SN-9");
  EXPECT_EQ(run.current, u"SN-A");
  EXPECT_EQ(run.file.size(), 200u);
  EXPECT_EQ(run.FileSerial(), u"0000SN-A");
}

TEST(ProductionChecks, SerialWithoutNumberAsksThenKeepsTheSameText) {
  // Board7X has no number to advance, so each start asks; ImageForAdapter and NextSerialNumber
  // leave the text unchanged.
  ProductionRun run{ImageWithSerial(256, 7, u"Board7X"), 256, u"Board7X", u"Board7X", u"Board7X"};
  // Asked before every adapter, even after one got it; "Yes" programs Board7X again.
  EXPECT_EQ(run.ProgramNext(), kNoNextSerialQuestion);
  EXPECT_EQ(ImageForAdapter(run.file, 256, run.current).stored, u"Board7X");
  EXPECT_EQ(NextSerialNumber(ParseSerialNumber(run.current), ParseSerialNumber(run.maximum), 1), u"Board7X");
}

}  // namespace
}  // namespace zev::utility
