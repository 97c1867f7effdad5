// zev-sim's control commands never hold up its main loop: files named in commands are
// read only when they are regular files (at most as much as they may hold) and written
// only when they are regular files, and idle control clients do not keep others waiting.
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/e2e_support.h"
#include "tests/support/temp_dir.h"

namespace zev::e2e {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A 4 x 2 mode at 32 bits per pixel, written register by register (as in the capture
// test), so that a capture gets as far as writing its file.
const std::vector<std::string> kModeSteps = {
    "write 0x2008 0x00A30003", "write 0x200C 0x000300A3", "write 0x2014 0x001F0001", "write 0x2018 0x0001001F",
    "write 0x2028 24",         "write 0x2000 0x01000009", "read 0x2004",             "read 0x2004",
    "read 0x2004"};

// A FIFO nobody writes or reads, a device without end, a directory and a file longer
// than any EDID: each command fails at once with a reply that names the file, and
// zev-sim goes on answering.
TEST(ZevSimControlFiles, CommandsRefuseWhatIsNotARegularFileOrTooLong) {
  const zev::testing::TempDir temp;
  const std::string fifo = temp.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string dir = temp.path().string();
  const std::string big = temp.File("big.bin");
  std::ofstream(big, std::ios::binary) << std::string(32769, '\0');

  std::vector<std::string> steps = {"open"};
  steps.insert(steps.end(), kModeSteps.begin(), kModeSteps.end());
  const std::vector<std::string> commands = {"ctl monitor " + fifo,       "ctl capture 1 " + fifo,
                                             "ctl monitor /dev/zero",     "ctl monitor " + dir,
                                             "ctl capture 1 " + dir,      "ctl monitor " + big,
                                             "ctl monitor"};
  steps.insert(steps.end(), commands.begin(), commands.end());
  const ProcessResult result = RunProbe({}, steps);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_GE(lines.size(), commands.size()) << result.out;
  EXPECT_THAT(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(commands.size()), lines.end()),
              ElementsAreArray(std::vector<std::string>{
                  "ctl monitor " + fifo + " -> error: EDID file '" + fifo + "' cannot be read: not a regular file [exit 1]",
                  "ctl capture 1 " + fifo + " -> error: cannot write '" + fifo + "': not a regular file [exit 1]",
                  "ctl monitor /dev/zero -> error: EDID file '/dev/zero' cannot be read: not a regular file [exit 1]",
                  "ctl monitor " + dir + " -> error: EDID file '" + dir + "' cannot be read: Is a directory [exit 1]",
                  "ctl capture 1 " + dir + " -> error: cannot write '" + dir + "': Is a directory [exit 1]",
                  "ctl monitor " + big + " -> error: EDID file '" + big +
                      "' is longer than 32768 bytes, the most an EDID can hold [exit 1]",
                  "ctl monitor -> ok 1: monitor on I2C port 2, 256-byte EDID, 0 bytes read",
              }));
}

// Twenty clients that connect and say nothing (or half a command) do not keep a
// command waiting: it is answered while they are still connected. The bound is
// generous, it tells an answer from a stall (a client served only after the idle ones
// waited out their time).
TEST(ZevSimControlClients, IdleClientsHoldNobodyUp) {
  Process zevSim;
  std::string error;
  ASSERT_TRUE(zevSim.Start({ZEV_SIM_BIN, "--", ZEV_E2E_PROBE_BIN, "idle-clients 20", "ctl status"}, &error)) << error;
  std::string line;
  ASSERT_TRUE(zevSim.ReadLine(&line, kRunTimeout));
  EXPECT_EQ(line, "idle-clients 20: 20 connected");
  ASSERT_TRUE(zevSim.ReadLine(&line, std::chrono::seconds(10))) << "ctl status got no answer within 10 s";
  EXPECT_THAT(line, StartsWith("ctl status -> ok 1 adapter"));
  const ProcessResult result = zevSim.Finish(kRunTimeout);
  EXPECT_EQ(result.exitCode, 0) << result.err;
}

}  // namespace
}  // namespace zev::e2e
