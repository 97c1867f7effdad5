/*
 * Drives ToolProgress into a temporary file, once as a log and once as a terminal, and checks the
 * text it writes. It also checks that its stop request follows the interrupt flag.
 */
#include "tools/zevtool/tool_progress.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace zev::tool {
namespace {

// What the progress display wrote for 256 units done in runs of 64.
std::string Shown(bool terminal) {
  std::FILE* err = std::tmpfile();
  {
    // The scope ends the progress before the file is read, so anything it writes on destruction is
    // included.
    ToolProgress progress(err, terminal);
    progress.SetLabel("eeprom write");
    progress.Begin(256);
    for (int i = 0; i < 4; ++i) progress.Advance(64);
    progress.Step("read back");
  }
  // ftell stands at the end of what was written, which gives the size to read after rewinding.
  std::string text(static_cast<size_t>(std::ftell(err)), '\0');
  std::rewind(err);
  text.resize(std::fread(text.data(), 1, text.size(), err));
  std::fclose(err);
  return text;
}

TEST(ToolProgress, PlainLinesForALogAndOneRedrawnBarForATerminal) {
  // Each advance of 64 out of 256 is 25%, yet the log lines show 20, 50 and 70, so the shown
  // percentages are multiples of ten.
  EXPECT_EQ(Shown(false),
            "eeprom write: 0%\neeprom write: 20%\neeprom write: 50%\neeprom write: 70%\neeprom write: 100%\n"
            "eeprom write: read back\n");
  const std::string bar = Shown(true);
  // The first line feed is the one that ends the bar, so every redraw stays on one line through
  // carriage returns.
  EXPECT_EQ(bar.find('\n'), bar.rfind("\neeprom write: read back\n")) << "one line for the whole bar: " << bar;
  EXPECT_NE(bar.find("\reeprom write [##############################] 100%"), std::string::npos) << bar;
  // An rfind from position 0 checks that the output starts with the bar.
  EXPECT_EQ(bar.rfind("\reeprom write [", 0), 0u) << bar;
}

TEST(ToolProgress, TheInterruptIsTheOperationsStopRequest) {
  ToolProgress progress(stderr, false);
  ClearInterrupt();
  EXPECT_FALSE(progress.StopRequested());
  RequestInterrupt();
  // The interrupt is not held by this object, so the test clears it at both ends to keep other
  // tests unaffected.
  EXPECT_TRUE(progress.StopRequested());
  ClearInterrupt();
}

}  // namespace
}  // namespace zev::tool
