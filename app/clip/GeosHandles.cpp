// GeosHandles: a quiet context that lets memory running out through.
#include "GeosHandles.h"

#include <cstring>
#include <new>

namespace {

void Quiet(const char*, void*) {}

// GEOS catches every exception at its C interface and hands over its text;
// std::bad_alloc's goes on as what it was, so that memory running out is said
// as such and not as an invalid mask or a failed cut. GEOS is C++ throughout,
// so the exception passes through its frames as any other.
void RethrowOutOfMemory(const char* message, void*) {
  if (std::strcmp(message, std::bad_alloc().what()) == 0) throw std::bad_alloc();
}

}  // namespace

GeosContext::GeosContext() : handle(GEOS_init_r()) {
  GEOSContext_setNoticeMessageHandler_r(handle, Quiet, nullptr);
  GEOSContext_setErrorMessageHandler_r(handle, RethrowOutOfMemory, nullptr);
}

GeosContext::~GeosContext() { GEOS_finish_r(handle); }
