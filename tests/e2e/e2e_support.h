#pragma once

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/e2e/process.h"
#include "tests/e2e/zev_sim_run.h"

namespace zev::e2e {

// The transcript of a script program (zev-e2e-probe, zev-e2e-lib) for `steps`, run
// under zev-sim with `options` and with the extra environment entries ("NAME=value").
inline ProcessResult RunScript(const std::string& program, const std::vector<std::string>& options,
                               const std::vector<std::string>& steps, const std::vector<std::string>& environment) {
  std::vector<std::string> command = {"env"};
  command.insert(command.end(), environment.begin(), environment.end());
  command.push_back(program);
  command.insert(command.end(), steps.begin(), steps.end());
  return RunZevSim(options, command);
}

inline ProcessResult RunProbe(const std::vector<std::string>& options, const std::vector<std::string>& steps,
                              const std::vector<std::string>& environment = {}) {
  return RunScript(ZEV_E2E_PROBE_BIN, options, steps, environment);
}

// zev-e2e-lib: the built libzevutil.so driven through its exports.
inline ProcessResult RunLibClient(const std::vector<std::string>& options, const std::vector<std::string>& steps,
                                  const std::vector<std::string>& environment = {}) {
  return RunScript(ZEV_E2E_LIB_BIN, options, steps, environment);
}

// A script and the transcript it must give.
struct Scenario {
  std::string name;
  std::vector<std::string> options;  // zev-sim's
  std::vector<std::string> steps;    // the script program's
  std::vector<std::string> transcript;
  std::vector<std::string> environment = {};  // the script program's extra variables
};

// Test names say enough; gtest would otherwise dump the bytes.
inline void PrintTo(const Scenario& value, std::ostream* out) { *out << value.name; }

}  // namespace zev::e2e
