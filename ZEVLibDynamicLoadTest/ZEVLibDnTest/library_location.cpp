/*
 * Works out where the library may be loaded from: a path the user named, turned into one the
 * loader reads as a file; the program's own directory and its ../lib; the loader's search
 * directories in order; and whether a directory is the current one once both are resolved. The
 * functions share no state, and each returns an empty result when the system cannot answer.
 */
#include "ZEVLibDynamicLoadTest/ZEVLibDnTest/library_location.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace zev::dntest {

std::string AsFilePath(const std::string& path) {
  // A name that contains any slash is already a path to the loader, so "lib/x.so" stays as it is
  // and "x.so" becomes "./x.so".
  if (path.find('/') != std::string::npos) return path;
  return "./" + path;
}

std::string ProgramDirectory() {
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
  // readlink adds no terminating null and cuts long paths without saying so, so a result that
  // fills the whole buffer is refused as possibly cut.
  if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) return {};
  const std::string program(buffer, static_cast<size_t>(length));
  const size_t slash = program.rfind('/');
  if (slash == std::string::npos) return {};
  // For "/zev" the slash is at 0, so the directory is "/" and not an empty string.
  return slash == 0 ? "/" : program.substr(0, slash);
}

std::vector<std::string> DefaultCandidates() {
  const std::string directory = ProgramDirectory();
  if (directory.empty()) return {};
  // At the root the base is empty, so the candidates read "/libzevutil.so" rather than
  // "//libzevutil.so".
  const std::string base = directory == "/" ? "" : directory;
  return {base + "/" + kLibraryFileName, base + "/../lib/" + kLibraryFileName};
}

std::vector<std::string> LoaderSearchDirectories() {
  std::vector<std::string> directories;
  void* program = dlopen(nullptr, RTLD_NOW);
  if (program == nullptr) return directories;
  Dl_serinfo size{};
  // This first call only learns the buffer size and the entry count.
  if (dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0 && size.dls_size >= sizeof(Dl_serinfo)) {
    // The loader fills the record and the strings it points to into one buffer.
    std::vector<uint64_t> storage((size.dls_size + sizeof(uint64_t) - 1) / sizeof(uint64_t));
    auto* info = reinterpret_cast<Dl_serinfo*>(storage.data());
    *info = size;
    // The record copied in from the first call is refreshed in place before RTLD_DI_SERINFO fills
    // in the paths.
    if (dlinfo(program, RTLD_DI_SERINFOSIZE, info) == 0 && dlinfo(program, RTLD_DI_SERINFO, info) == 0) {
      for (unsigned i = 0; i < info->dls_cnt; ++i) directories.emplace_back(info->dls_serpath[i].dls_name);
    }
  }
  dlclose(program);
  return directories;
}

bool IsCurrentDirectory(const std::string& directory) {
  const auto resolve = [](const char* path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path, nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
  };
  const std::string current = resolve(".");
  // realpath fails for a missing directory, which gives an empty string that never equals the
  // non-empty current directory; an empty entry is resolved as ".".
  return !current.empty() && resolve(directory.empty() ? "." : directory.c_str()) == current;
}

}  // namespace zev::dntest
