// GdalLibrary: driver registration and a quiet error handler, once per process.
#include "GdalLibrary.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <string.h>

#include <atomic>
#include <new>

namespace {

std::atomic<bool> ranOutOfMemory{false};

// Quiet, as CPLQuietErrorHandler, but memory running out is kept in mind: GDAL
// calls the handler from any thread and from C code, where nothing may be
// thrown. SQLite's failures come as GDAL's general kind, with SQLite's "out of
// memory" in their text.
void NoteOutOfMemory(CPLErr, CPLErrorNum number, const char* text) {
  if (number == CPLE_OutOfMemory || (text != nullptr && strcasestr(text, "out of memory") != nullptr)) {
    ranOutOfMemory = true;
  }
}

}  // namespace

void ThrowIfGdalOutOfMemory() {
  if (ranOutOfMemory.exchange(false)) throw std::bad_alloc();
}

void UseGdal() {
  static const bool ready = [] {
    // Quiet from the start: registering the drivers may run out of memory too.
    CPLSetErrorHandler(NoteOutOfMemory);
    GDALAllRegister();
    // WKT (as CSV writes geometries) with 17 significant digits and none of
    // them trimmed gives every double back; by default GDAL writes 15 and cuts
    // a trailing run of zeros and a last digit, which moves a vertex.
    CPLSetConfigOption("OGR_WKT_PRECISION", "17");
    CPLSetConfigOption("OGR_WKT_ROUND", "NO");
    ThrowIfGdalOutOfMemory();
    return true;
  }();
  (void)ready;
}

std::string GdalErrorText(const std::string& fallback) {
  ThrowIfGdalOutOfMemory();
  const char* text = CPLGetLastErrorMsg();
  return text != nullptr && *text != '\0' ? text : fallback;
}
