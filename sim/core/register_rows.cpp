/*
 * Expands the register map definition file twice through X-macros: once into a table of rows, each
 * tagged with the generations that carry it, and once into a list of older reset values.
 * RegisterRowsOf filters the table for one RegisterGeneration and patches reset values for the
 * older layout. RegisterNamesOf builds an address-to-name map over the whole table, preferring the
 * names of rows that generation carries. Both walk the table in the definition file's order.
 */
#include "sim/core/register_rows.h"

#include "device/chip/registers.h"

// The virtual adapter's expansion of the register table: the reset values and masks
// that the device library leaves out.
namespace zev::sim {
namespace {

// NoRow marks a name-only entry: Carries never accepts it, so it reaches the name map but never
// the register rows.
enum class Present { Always, NewerLayout, OldI2cAssist, NewI2cAssist, NoRow };

struct TableRow {
  Present present;
  RegisterRow row;
};

constexpr TableRow kTable[] = {
#define ZEV_REGISTER(name, address, present, reset, writable, readable, hardware) \
  {Present::present, {#name, static_cast<uint16_t>(address), reset, writable, readable, hardware}},
#include "device/chip/register_map.def"
};

struct OlderReset {
  uint16_t address;
  uint32_t reset;
};

constexpr OlderReset kOlderResets[] = {
#define ZEV_OLDER_RESET(reg, reset) {static_cast<uint16_t>(reg), reset},
#include "device/chip/register_map.def"
};

bool Carries(Present present, RegisterGeneration generation) {
  switch (present) {
    case Present::Always:
      return true;
    case Present::NewerLayout:
      return generation.newerLayout;
    case Present::OldI2cAssist:
      return !generation.newI2cAssist;
    case Present::NewI2cAssist:
      return generation.newI2cAssist;
    case Present::NoRow:
      break;
  }
  return false;
}

}  // namespace

std::vector<RegisterRow> RegisterRowsOf(RegisterGeneration generation) {
  std::vector<RegisterRow> rows;
  for (const TableRow& entry : kTable) {
    if (!Carries(entry.present, generation)) continue;
    RegisterRow row = entry.row;
    // Only the older layout takes kOlderResets values; an older reset for an address that has no
    // carried row changes nothing, and if an address is listed twice the last entry wins.
    if (!generation.newerLayout) {
      for (const OlderReset& older : kOlderResets) {
        if (older.address == row.address) row.reset = older.reset;
      }
    }
    rows.push_back(row);
  }
  return rows;
}

std::map<uint16_t, const char*> RegisterNamesOf(RegisterGeneration generation) {
  std::map<uint16_t, const char*> names;
  for (const TableRow& entry : kTable) {
    if (Carries(entry.present, generation)) {
      // A carried row overwrites any name an earlier uncarried row left here, while try_emplace
      // keeps an existing name, so an uncarried row only names an address nothing has named yet.
      names[entry.row.address] = entry.row.name;
    } else {
      names.try_emplace(entry.row.address, entry.row.name);
    }
  }
  return names;
}

}  // namespace zev::sim
