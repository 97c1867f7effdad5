#pragma once

#include <string>
#include <vector>

namespace zev::utility {

// The command that opens `path` in the user's editor: $VISUAL, else $EDITOR (each
// split at blanks into a program and its arguments, no shell), else xdg-open; the
// path is the one last argument, empty while file logging is off.
std::vector<std::string> EditorCommand(const char* visual, const char* editor, const std::string& path);

// Starts programs without waiting for them ("Open Log file"), and collects those
// that have ended so none is left as a zombie.
class EditorLauncher {
 public:
  ~EditorLauncher();
  // Starts `argv` with the current environment. False with the reason in `error`
  // when the program cannot be started (not found, not executable).
  bool Start(const std::vector<std::string>& argv, std::string* error);

 private:
  void Reap();
  std::vector<int> children_;
};

}  // namespace zev::utility
