// GdalLibrary: driver registration and a quiet error handler, once per process.
#include "GdalLibrary.h"

#include <cpl_conv.h>
#include <cpl_error.h>

void UseGdal() {
  static const bool ready = [] {
    GDALAllRegister();
    CPLSetErrorHandler(CPLQuietErrorHandler);
    // WKT (as CSV writes geometries) with 17 significant digits and none of
    // them trimmed gives every double back; by default GDAL writes 15 and cuts
    // a trailing run of zeros and a last digit, which moves a vertex.
    CPLSetConfigOption("OGR_WKT_PRECISION", "17");
    CPLSetConfigOption("OGR_WKT_ROUND", "NO");
    return true;
  }();
  (void)ready;
}

std::string GdalErrorText(const std::string& fallback) {
  const char* text = CPLGetLastErrorMsg();
  return text != nullptr && *text != '\0' ? text : fallback;
}
