/*
 * Picks the one adapter a command works on from the backend's listing; when none can be picked, it
 * fills in the exit code, the error text and the adapter list instead. SelectedAdapterBackend then
 * narrows a backend to that single path for the device library.
 */
#include "tools/zevtool/adapter_choice.h"

#include <algorithm>

namespace zev::tool {
namespace {

// Joins the paths with ", " between them; an empty vector gives an empty string.
std::string JoinPaths(const std::vector<std::string>& paths) {
  std::string text;
  for (const std::string& path : paths) text += (text.empty() ? "" : ", ") + path;
  return text;
}

Json PathArray(const std::vector<std::string>& paths) {
  Json array{Json::Array{}};
  for (const std::string& path : paths) array.Push(path);
  return array;
}

}  // namespace

AdapterChoice ChooseAdapter(UsbBackend& backend, const std::optional<std::string>& device) {
  AdapterChoice choice;
  // A listing failure returns kExitNoAdapter without the "adapters" data, since nothing was
  // listed.
  if (!backend.ListDevicePaths(&choice.attached)) {
    const std::string why = backend.LastErrorText();
    choice.failure = Failure(kExitNoAdapter, "cannot list USB devices" + (why.empty() ? "" : ": " + why));
    return choice;
  }
  // The list is attached to the failure data before any choice is made, so every later failure
  // carries it; it is also set on success, where it goes unused.
  choice.failure.data.Set("adapters", PathArray(choice.attached));
  if (device) {
    if (std::find(choice.attached.begin(), choice.attached.end(), *device) != choice.attached.end()) {
      choice.path = *device;
      return choice;
    }
    // A --device path that is not attached fails as "no adapter", even when other adapters are
    // attached; those are named in the text.
    choice.failure.exit = kExitNoAdapter;
    choice.failure.error = "no adapter at " + *device +
                           (choice.attached.empty() ? " (no adapter attached)"
                                                    : " (attached: " + JoinPaths(choice.attached) + ")");
    return choice;
  }
  if (choice.attached.empty()) {
    const std::string why = backend.LastErrorText();
    choice.failure.exit = kExitNoAdapter;
    choice.failure.error = "no ZEV adapter attached" + (why.empty() ? "" : " (" + why + ")");
    return choice;
  }
  // Several adapters without --device fail with kExitSeveralAdapters. `path` stays empty, so ok()
  // is false.
  if (choice.attached.size() > 1) {
    choice.failure.exit = kExitSeveralAdapters;
    choice.failure.error = std::to_string(choice.attached.size()) +
                           " adapters attached: " + JoinPaths(choice.attached) + "; choose one with --device PATH";
    return choice;
  }
  choice.path = choice.attached.front();
  return choice;
}

// When the chosen path has gone, this still succeeds with an empty list, so callers see zero
// adapters rather than a listing error.
bool SelectedAdapterBackend::ListDevicePaths(std::vector<std::string>* paths) {
  std::vector<std::string> all;
  if (!all_.ListDevicePaths(&all)) return false;
  paths->clear();
  if (std::find(all.begin(), all.end(), path_) != all.end()) paths->push_back(path_);
  return true;
}

std::unique_ptr<UsbTransport> SelectedAdapterBackend::Open(const std::string& path) {
  // Any other path gets null without the wrapped backend being asked.
  if (path != path_) return nullptr;
  return all_.Open(path);
}

}  // namespace zev::tool
