#include "tools/zevtool/production_records.h"

#include <gtest/gtest.h>

namespace zev::tool {
namespace {

// A record's serial number comes back exactly as it was written, whatever characters
// it holds and whatever the other members' texts say.
TEST(RecordString, ReadsBackWhatTheRecordHolds) {
  for (const std::string serial : {"SN-0001", "S\"N\\-0/1", "Ser\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80-01", "tab\there\x01"}) {
    Json record = Json::MakeObject();
    record.Set("failure", "\"serial\":\"FAKE\",\"result\":\"ok\"");
    record.Set("serial", serial);
    record.Set("result", "failed");
    const std::string line = record.Dump();
    EXPECT_EQ(RecordString(line, "serial"), serial) << line;
    EXPECT_EQ(RecordString(line, "result"), "failed") << line;
  }
  EXPECT_EQ(RecordString("{\"serial\":\"SN-00", "serial"), std::nullopt) << "an unterminated text is no value";
  EXPECT_EQ(RecordString("{\"port\":\"usb:1-1\"}", "serial"), std::nullopt);
}

}  // namespace
}  // namespace zev::tool
