/*
 * Tests how the editor command is chosen and started. EditorCommand takes VISUAL first, then
 * EDITOR, and otherwise xdg-open; a blank value counts as unset. It splits the chosen value on
 * blanks and appends the path as one argument. EditorLauncher starts the program from an argument
 * list without waiting for it, and reports the system error text when the program cannot be run.
 */
#include "ZEVUtility/core/editor_launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/temp_dir.h"

namespace zev::utility {
namespace {

using Argv = std::vector<std::string>;

TEST(EditorCommand, VisualThenEditorThenXdgOpen) {
  // The path contains a space, so each expected argv shows it kept as one element.
  const std::string path = "/var/log files/ZEVToolLog_2011111.txt";
  struct Case {
    const char* visual;
    const char* editor;
    Argv argv;
  };
  const Case cases[] = {
      {"gedit", "vi", {"gedit", path}},
      {nullptr, "emacs -nw", {"emacs", "-nw", path}},
      {"  ", "kate", {"kate", path}},  // blank counts as unset
      {nullptr, nullptr, {"xdg-open", path}},
      {"", "", {"xdg-open", path}},
  };
  for (const Case& c : cases) EXPECT_EQ(EditorCommand(c.visual, c.editor, path), c.argv);
  // An empty path is still passed as its own argument rather than dropped.
  EXPECT_EQ(EditorCommand(nullptr, nullptr, ""), (Argv{"xdg-open", ""})) << "file logging off: an empty path";
}

// The path arrives as one argument, with no shell between: blanks and shell
// characters in it stay as they are.
TEST(EditorLauncher, StartsWithAnArgumentListAndDoesNotWait) {
  testing::TempDir dir;
  const std::string script = dir.File("editor.sh");
  const std::string out = dir.File("seen");
  // The script writes the argument count and first argument to a .tmp file and then renames it.
  // This way the polling loop never reads a half-written result.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << out << ".tmp\" && mv \"" << out
                        << ".tmp\" \"" << out << "\"\n";
  chmod(script.c_str(), 0755);
  // If this name went through a shell, the argument count or text the script records would differ
  // from "1|" plus the path.
  const std::string path = dir.File("log; rm -rf x $(y).txt");
  EditorLauncher launcher;
  std::string error;
  ASSERT_TRUE(launcher.Start({script, path}, &error)) << error;
  // Start does not wait, so the test polls for at most 1000 × 10 ms, or 10 s.
  for (int i = 0; i < 1000 && !std::filesystem::exists(out); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ifstream in(out);
  std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(seen, "1|" + path);
}

TEST(EditorLauncher, AMissingProgramIsAnErrorNotAWait) {
  EditorLauncher launcher;
  std::string error;
  EXPECT_FALSE(launcher.Start({"/nonexistent/zev-editor", "x"}, &error));
  EXPECT_EQ(error, "No such file or directory");
  // A bare name looked up on PATH fails with the same text as a missing absolute path.
  EXPECT_FALSE(launcher.Start({"zev-no-such-editor-anywhere", "x"}, &error));
  EXPECT_EQ(error, "No such file or directory");
}

}  // namespace
}  // namespace zev::utility
