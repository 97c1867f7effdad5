#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/zev_sim_run.h"
#include "tests/zevtool/json_reader.h"

// Running the built zevtool, alone (command-line errors, which need no adapter) or
// under zev-sim.
namespace zev::testing {

inline e2e::ProcessResult RunZevtoolAlone(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {ZEVTOOL_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  return e2e::RunProcess(argv, e2e::kRunTimeout);
}

// zevtool with `args` under a zev-sim with `simOptions`.
inline e2e::ProcessResult RunZevtool(const std::vector<std::string>& simOptions, const std::vector<std::string>& args) {
  std::vector<std::string> command = {ZEVTOOL_BIN};
  command.insert(command.end(), args.begin(), args.end());
  return e2e::RunZevSim(simOptions, command);
}

// A shell script under zev-sim; $ZEVTOOL names the program, `zev-sim ctl` is $ZEVSIM ctl.
inline e2e::ProcessResult RunZevtoolScript(const std::vector<std::string>& simOptions, const std::string& script) {
  return e2e::RunZevSim(simOptions, {"env", std::string("ZEVTOOL=") + ZEVTOOL_BIN, std::string("ZEVSIM=") + ZEV_SIM_BIN,
                                     "sh", "-c", script});
}

// The one JSON document a --json run printed; a test failure when there is none.
inline JsonValue JsonOutput(const e2e::ProcessResult& run) {
  const std::optional<JsonValue> document = ParseJsonDocument(run.out);
  EXPECT_TRUE(document.has_value()) << "not one JSON document:\n" << run.out << "\nstderr:\n" << run.err;
  return document.value_or(JsonValue{});
}

// Fails with the run's output when the exit code is not `code`.
inline ::testing::AssertionResult ExitedWith(const e2e::ProcessResult& run, int code) {
  if (run.exitCode == code) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "exit " << run.exitCode << " (wanted " << code << ")\nstdout:\n"
                                       << run.out << "\nstderr:\n"
                                       << run.err;
}

}  // namespace zev::testing
