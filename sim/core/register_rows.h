#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace zev::sim {

// Which rows of the register table a chip carries. Early FPGA builds (before packed
// 24-bit pixels) lack some system and I/O registers and reset the display controller
// differently; the I2C block's registers above IC_COMP_TYPE follow the assist generation.
struct RegisterGeneration {
  bool newerLayout = true;
  bool newI2cAssist = true;
};

// One register of the plain register file: its table row for one generation.
struct RegisterRow {
  const char* name;
  uint16_t address;
  uint32_t reset;
  uint32_t writable;  // bits software can change
  uint32_t readable;  // bits that read back
  uint32_t hardware;  // bits the hardware itself changes
};

// The rows `generation` carries, in table order, with that generation's reset values.
std::vector<RegisterRow> RegisterRowsOf(RegisterGeneration generation);

// Every address the table names, with its name on `generation`: the name of the row
// that generation carries, else the one the table gives the address on another
// generation or for a unit's register without a row (IC_DATA_CMD).
std::map<uint16_t, const char*> RegisterNamesOf(RegisterGeneration generation);

}  // namespace zev::sim
