#pragma once

namespace zev::tool {

// What zevtool's exit status tells a script. Listed in --help and the README.
enum ExitCode : int {
  kExitSuccess = 0,
  kExitFailed = 1,            // the operation failed (device, file or monitor); the text says why
  kExitUsage = 2,             // the command line is wrong
  kExitNoAdapter = 3,         // no adapter attached, or none at the --device path
  kExitSeveralAdapters = 4,   // more than one adapter and no --device
  kExitVerifyMismatch = 5,    // written, but what was read back differs
  kExitInterrupted = 130,     // Ctrl-C (SIGINT) or SIGTERM: stopped at the next step
};

}  // namespace zev::tool
