// zevtool: the ZEV adapters from the command line, for scripts, benches and production
// lines. See `zevtool --help`.
#include <string>
#include <vector>

#include "ZEVUtility/core/libusb_hotplug.h"
#include "device/usb/libusb_backend.h"
#include "tools/zevtool/tool_progress.h"
#include "tools/zevtool/zevtool.h"

int main(int argc, char** argv) {
  zev::tool::InstallInterruptHandlers();
  std::vector<std::string> args(argv + 1, argv + argc);
  zev::LibusbBackend backend;
  return zev::tool::RunZevtool(args, backend, stdout, stderr,
                               [] { return std::make_unique<zev::utility::LibusbHotplug>(); });
}
