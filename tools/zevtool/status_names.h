#pragma once

#include "zevutil.h"

namespace zev::tool {

// The name of a status code as zevutil.h defines it ("ZEV_DEV_COM_FAIL"); "ZEV_STATUS n"
// for a value it does not define.
const char* StatusName(ZEV_STATUS status);

}  // namespace zev::tool
