/*
 * Builds the command that opens a file in the user's editor and starts it with posix_spawnp,
 * keeping each child's process id. Every Start and the destructor collect the children that have
 * ended, without waiting for the rest.
 */
#include "ZEVUtility/core/editor_launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <sstream>

extern char** environ;

namespace zev::utility {
namespace {

// Splits at whitespace; a null text gives no words, and "code  --wait" gives {"code", "--wait"}.
std::vector<std::string> Words(const char* text) {
  std::vector<std::string> words;
  if (text == nullptr) return words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

}  // namespace

std::vector<std::string> EditorCommand(const char* visual, const char* editor, const std::string& path) {
  std::vector<std::string> argv = Words(visual);
  if (argv.empty()) argv = Words(editor);
  if (argv.empty()) argv = {"xdg-open"};
  argv.push_back(path);
  return argv;
}

EditorLauncher::~EditorLauncher() { Reap(); }

bool EditorLauncher::Start(const std::vector<std::string>& argv, std::string* error) {
  Reap();
  if (argv.empty()) {
    *error = "no program given";
    return false;
  }
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int result = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (result != 0) {
    *error = std::strerror(result);
    return false;
  }
  children_.push_back(pid);
  return true;
}

void EditorLauncher::Reap() {
  // waitpid with WNOHANG returns 0 while the child still runs, so only ended or unknown children
  // are dropped.
  std::erase_if(children_, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace zev::utility
