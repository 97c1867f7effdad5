#pragma once

#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/process.h"

// Running a program under zev-sim, for every test program that needs the real USB
// path (the end-to-end tests, the utility's widget tests).
namespace zev::e2e {

// Generous: these runs go through the real USB path (about 1,700 control transfers a
// second) in sanitizer builds on a shared machine.
inline constexpr std::chrono::seconds kRunTimeout{120};

// zev-sim with `options`, running `command`.
inline ProcessResult RunZevSim(const std::vector<std::string>& options, const std::vector<std::string>& command) {
  std::vector<std::string> argv = {ZEV_SIM_BIN};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back("--");
  argv.insert(argv.end(), command.begin(), command.end());
  return RunProcess(argv, kRunTimeout);
}

// A file name in the test temporary directory that is this process's own: ctest runs
// the cases of one test program as parallel processes, and each writes its files
// (some while the cases are listed) before a zev-sim reads them.
inline std::string ProcessTempPath(const std::string& name) {
  return ::testing::TempDir() + std::to_string(getpid()) + "-" + name;
}

// Output split into lines (without line feeds).
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace zev::e2e
