/*
 * Destroying a LibraryInstance closes its context's connection and ignores the returned status.
 */
#include "zevutil/core/library_instance.h"

#include "zevutil/core/lifecycle_api.h"

namespace zev {

LibraryInstance::~LibraryInstance() { api::ZEVLibDeInit(ctx_); }

}  // namespace zev
