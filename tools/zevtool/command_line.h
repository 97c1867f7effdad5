#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZEVUtility/rules/audio_settings.h"
#include "ZEVUtility/rules/byte_edit.h"
#include "ZEVUtility/rules/dram_check_plan.h"

namespace zev::tool {

enum class Command {
  kHelp,
  kVersion,
  kList,
  kEepromRead,
  kEepromWrite,
  kEepromErase,
  kEepromSetByte,
  kEdid,
  kDrawRect,
  kDrawPicture,
  kHdmiOn,
  kHdmiOff,
  kProgram,
  kDramCheck,
};

// A display mode asked for with --mode WIDTHxHEIGHT[@HZ]; refresh 60 when not given.
struct ModeRequest {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t refresh = 60;
};

// Everything one run of zevtool was asked to do.
struct Invocation {
  Command command = Command::kHelp;
  std::string name;  // the command's words ("eeprom read"), as the JSON document names it
  bool json = false;
  std::optional<std::string> device;  // --device PATH

  std::string file;             // eeprom write FILE, eeprom read -o FILE, draw picture FILE
  bool raw = false;             // edid --raw
  bool yes = false;             // set-byte --yes: write a byte the utility would ask about
  utility::ByteEntry byte;      // set-byte ADDR VALUE
  std::u16string_view byteQuestion;  // what the byte edit dialog would ask first (A5 at 0)
  int32_t colour = 0;           // draw rect: 0 red, 1 green, 2 blue, 3 white, 4 black
  uint32_t x = 0, y = 0, width = 0, height = 0;
  std::optional<ModeRequest> mode;   // draw --mode; else the monitor's preferred mode
  utility::AudioSelection audio;     // hdmi on: the Audio page's lists

  // program IMAGE (in `file`)
  std::string serialMax;              // --serial-max: the series' last serial number
  std::optional<std::string> serial;  // --serial: start here instead of the image's serial
  uint32_t increment = 1;             // --increment, 1 to 10 as the utility's list
  std::string records;                // --records FILE; empty: no records
  std::optional<uint32_t> count;      // --count: stop after this many adapters
  // dram check: the DRAM page's choices (both "All" and quick mode, as the page starts).
  utility::DramFrequency dramFrequency = utility::DramFrequency::All;
  utility::DramOdt dramOdt = utility::DramOdt::All;
  bool fullCheck = false;
};

// The outcome of reading the command line: an invocation, or the usage error to print
// (exit status 2). `json` tells whether --json was seen, so even a usage error can be
// reported as a JSON document.
struct ParsedCommandLine {
  std::optional<Invocation> invocation;
  std::string error;
  bool json = false;
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The --help text: commands, options and exit codes.
const char* HelpText();

}  // namespace zev::tool
