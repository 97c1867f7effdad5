#include "ZEVUtility/app/eeprom_operations.h"

namespace zev::utility {

void EEPROMOperations::Create() {
  // The connection: open, probe, bring-up, DeviceState. The page's labels, lamps,
  // worker and device watch build on the result.
  shell().device().OpenAtStart(shell().shared());
}

}  // namespace zev::utility
