/*
 * Turns a ZEV_STATUS value into the text of its own identifier, for failure messages and the
 * "status" field. A value the switch does not list falls back to a numbered form.
 */
#include "tools/zevtool/status_names.h"

#include <cstdio>

namespace zev::tool {

const char* StatusName(ZEV_STATUS status) {
  switch (status) {
// The macro stringizes its argument, so each case returns exactly the enumerator's spelling.
#define ZEV_NAME(code) \
  case code:           \
    return #code;
    ZEV_NAME(ZEV_SUCCESS)
    ZEV_NAME(ZEV_LIB_FAILURE)
    ZEV_NAME(ZEV_LIB_MORE_THAN_ONE_DEV)
    ZEV_NAME(ZEV_FRM_WRK_INIT_FAIL)
    ZEV_NAME(ZEV_RESULT_UNSET)
    ZEV_NAME(ZEV_HDWRE_INIT_FAIL)
    ZEV_NAME(ZEV_DEV_COM_FAIL)
    ZEV_NAME(ZEV_INVALID_ARG)
    ZEV_NAME(ZEV_DRAM_VERIFY_FAIL)
    ZEV_NAME(ZEV_DATA_LINE_FAIL)
    ZEV_NAME(ZEV_ADDRESS_LINE_FAIL)
    ZEV_NAME(ZEV_INVALID_FREQUENCY)
    ZEV_NAME(ZEV_INVALID_ODT)
    ZEV_NAME(ZEV_INVALID_EEPROM_ADD)
    ZEV_NAME(ZEV_EEPROM_OUT_OF_BOUND)
    ZEV_NAME(ZEV_INVALID_DRAM_ADD)
    ZEV_NAME(ZEV_DRAM_OUT_OF_BOUND)
    ZEV_NAME(ZEV_EDID_PARSE_ERR)
    ZEV_NAME(ZEV_GE_INIT_FAILED)
    ZEV_NAME(ZEV_DRAW_FAIL)
    ZEV_NAME(ZEV_INVALID_DRAW_REQ)
    ZEV_NAME(ZEV_RESOLUTION_MISMATCH)
    ZEV_NAME(ZEV_FILE_NOT_FOUND)
    ZEV_NAME(ZEV_WRONG_FILE_FORMAT)
    ZEV_NAME(ZEV_DRAM_VERIFY_PASS)
    ZEV_NAME(ZEV_DATA_LINE_PASS)
    ZEV_NAME(ZEV_ADDRESS_LINE_PASS)
#undef ZEV_NAME
  }
  // Each thread has its own buffer, and the returned pointer holds until that thread's next
  // unlisted value. 32 bytes fit any int: "ZEV_STATUS -2147483648" is 22 characters.
  static thread_local char unknown[32];
  std::snprintf(unknown, sizeof unknown, "ZEV_STATUS %d", static_cast<int>(status));
  return unknown;
}

}  // namespace zev::tool
