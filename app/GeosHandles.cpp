// GeosHandles: a quiet context.
#include "GeosHandles.h"

namespace {

// Holds one GEOS context for an object's lifetime, with notices and errors sent to this empty
// handler.
void Quiet(const char*, void*) {}

}  // namespace

GeosContext::GeosContext() : handle(GEOS_init_r()) {
  GEOSContext_setNoticeMessageHandler_r(handle, Quiet, nullptr);
  GEOSContext_setErrorMessageHandler_r(handle, Quiet, nullptr);
}

GeosContext::~GeosContext() { GEOS_finish_r(handle); }
