// zevtool list: every attached adapter with what it says about itself.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "device/chip/chip_identity.h"
#include "device/chip/registers.h"
#include "device/eeprom/eeprom_size.h"
#include "device/usb/register_access.h"
#include "device/usb/usb_standard_requests.h"
#include "ZEVUtility/rules/usb_port_text.h"
#include "ZEVUtility/rules/utf16.h"
#include "tools/zevtool/plain_text.h"
#include "tools/zevtool/commands.h"

namespace zev::tool {
namespace {

// Uppercase hex padded with zeros to `digits`; e.g. Hex(0x1D6B, 4) is "1D6B" and Hex(0x25, 8) is
// "00000025".
std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// String descriptor `index` in US English; empty when the device has none or it
// cannot be read.
std::string StringDescriptor(UsbDevice* dev, uint8_t index) {
  // Index 0 is the USB standard's marker for no string, so nothing is requested.
  if (index == 0) return {};
  uint8_t buffer[256] = {};
  uint32_t transferred = 0;
  if (!UsbGetStringDescriptor(dev, buffer, index, kLanguageEnglishUs, sizeof buffer, &transferred)) return {};
  return utility::ToUtf8(StringDescriptorText(buffer, transferred));
}

// The port entry of the adapter at `path` ("usb:" and its port path), if the walk found it.
const UsbPortEntry* PortOf(const UsbTopology& topology, const std::string& path) {
  for (const UsbPortEntry& port : topology.adapters) {
    // Paths are compared as text, so a backend path matches only when it is spelled exactly as
    // "usb:" plus UsbPortPathText.
    if ("usb:" + UsbPortPathText(port) == path) return &port;
  }
  return nullptr;
}

// One adapter: opened alone (probe only, no bring-up), described, closed again.
Json Describe(ToolEnvironment& env, const std::string& path, const UsbPortEntry* port, std::string* line) {
  Json entry = Json::MakeObject({{"path", path}});
  // The port's speed as the hub reports it (SuperSpeed too).
  const std::string speed = PlainText(utility::UsbPortSpeedName(port != nullptr ? port->speed : uint8_t{kPortSpeedUnknown}));
  if (port != nullptr) {
    Json ports{Json::Array{}};
    for (uint8_t number : port->portPath) ports.Push(number);
    entry.Set("bus", port->bus);
    entry.Set("ports", ports);
  }
  entry.Set("speed", speed);
  AdapterChoice choice;
  choice.path = path;
  AdapterSession session(env, choice, Variant::Utility);
  CommandResult failure;
  // On an open failure the entry keeps path, speed and any port members, gains the error, and
  // leaves out descriptor, chip and EEPROM members.
  if (!session.OpenProbeOnly(&failure)) {
    entry.Set("error", failure.error);
    *line = path + "  " + failure.error + "\n";
    return entry;
  }
  UsbDevice* dev = session.device();

  uint8_t descriptor[kDeviceDescriptorLength] = {};
  std::string vidPid = "?";
  std::string manufacturer, product, serial;
  if (UsbGetDeviceDescriptor(dev, descriptor)) {
    // Bytes 8 to 11 of the standard device descriptor are idVendor and idProduct, little-endian;
    // bytes 14, 15 and 16 are the string indexes for manufacturer, product and serial number.
    const uint16_t vid = static_cast<uint16_t>(descriptor[8] | descriptor[9] << 8);
    const uint16_t pid = static_cast<uint16_t>(descriptor[10] | descriptor[11] << 8);
    vidPid = Hex(vid, 4) + ":" + Hex(pid, 4);
    // Lowercased after formatting, so e.g. 1D6B:0002 prints as 1d6b:0002.
    std::transform(vidPid.begin(), vidPid.end(), vidPid.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
    manufacturer = StringDescriptor(dev, descriptor[14]);
    product = StringDescriptor(dev, descriptor[15]);
    serial = StringDescriptor(dev, descriptor[16]);
  }
  entry.Set("vidPid", vidPid);
  entry.Set("manufacturer", manufacturer);
  entry.Set("product", product);
  entry.Set("serial", serial);

  uint32_t idRev = 0;
  uint32_t fpgaRev = 0;
  std::string chip = "unknown (ID_REV unreadable)";
  // Both registers must be read; if either read fails the chip member is JSON null and the text
  // keeps the unreadable wording.
  if (GfxQueryRegDW(dev, ID_REV, &idRev) == 0 && GfxQueryRegDW(dev, FPGA_REV, &fpgaRev) == 0) {
    chip = IsSiliconChip(dev) ? (IsSiliconRevA0(dev) ? "silicon A0" : "silicon") : "FPGA build " + std::to_string(fpgaRev);
    entry.Set("chip", Json::MakeObject({{"idRev", "0x" + Hex(idRev, 8)}, {"fpgaRev", fpgaRev}, {"kind", chip}}));
  } else {
    entry.Set("chip", Json());
  }
  const uint32_t size = LanGetE2pSize2(dev);
  // kEepromSizeFailed becomes null in the JSON and "size unknown" in the text line.
  entry.Set("eepromSize", size == kEepromSizeFailed ? Json() : Json(size));

  *line = path + "  " + speed + "  " + vidPid + "  \"" + manufacturer + "\" \"" + product + "\" serial \"" +
          serial + "\"  chip " + (idRev != 0 ? "0x" + Hex(idRev, 8) + " " : "") + chip + "  EEPROM " +
          (size == kEepromSizeFailed ? std::string("size unknown") : std::to_string(size) + " bytes") + "\n";
  return entry;
}

}  // namespace

CommandResult RunList(const Invocation& run, ToolEnvironment& env) {
  std::vector<std::string> paths;
  // Failing to enumerate counts as no adapter, with the backend's own error text appended.
  if (!env.backend.ListDevicePaths(&paths)) {
    return Failure(kExitNoAdapter, "cannot list USB devices: " + env.backend.LastErrorText());
  }
  UsbTopology topology;
  // The walk's outcome is not checked: a path with no matching port entry is still described, only
  // without bus and ports.
  env.backend.WalkTopology(&topology);
  CommandResult result;
  Json adapters{Json::Array{}};
  for (const std::string& path : paths) {
    // --device narrows the output to the one path equal to it.
    if (run.device && *run.device != path) continue;
    // Checked between adapters, so an interrupt never cuts one adapter's description in half.
    if (InterruptRequested()) return Interrupted("");
    std::string line;
    adapters.Push(Describe(env, path, PortOf(topology, path), &line));
    result.text += line;
  }
  result.data.Set("adapters", adapters);
  // Every described adapter adds a non-empty line, so empty text means no path was described: none
  // were listed, or none equals --device.
  if (result.text.empty()) {
    result.exit = kExitNoAdapter;
    result.error = run.device ? "no adapter at " + *run.device : "no ZEV adapter attached";
  }
  return result;
}

}  // namespace zev::tool
