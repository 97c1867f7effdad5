// zev-sim's trace names the guest errors software causes, after the access that caused
// them, and its status counts them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/e2e/e2e_support.h"

namespace zev::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(ZevSimGuestErrors, TracePrintsAndStatusCountsThem) {
  const std::string tracePath = ProcessTempPath("guest_error_trace.txt");
  // Bit 0 of the 0x4801 written to FIFO_STS is read-only, which makes exactly one guest error.
  // "open" and "ctl status" add none.
  const ProcessResult result = RunProbe({"--trace", tracePath}, {"open", "write 0x8020 0x4801", "ctl status"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("undecoded=0 guest-errors=1"));
  std::ifstream file(tracePath);
  std::stringstream trace;
  trace << file.rdbuf();
  std::vector<std::string> lines = Lines(trace.str());
  // The exact write line anchors the check, because the error must follow the access that caused
  // it.
  const auto write = std::find(lines.begin(), lines.end(), "[1] W FIFO_STS(0x8020) = 00004801");
  ASSERT_NE(write, lines.end()) << trace.str();
  // std::min keeps the slice within the trace when the write is the last line.
  EXPECT_THAT(std::vector<std::string>(write, std::min(write + 2, lines.end())),
              ElementsAre("[1] W FIFO_STS(0x8020) = 00004801",
                          "[1] guest error: write to read-only bits 0x00000001 of FIFO_STS(0x8020)"));
  // Exactly one "guest error" line in the whole trace matches the status count of 1.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.find("guest error") != std::string::npos; }),
            1);
}

}  // namespace
}  // namespace zev::e2e
