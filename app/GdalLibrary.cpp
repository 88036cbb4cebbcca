// GdalLibrary: driver registration and a quiet error handler, once per process.
#include "GdalLibrary.h"

#include <cpl_error.h>

void UseGdal() {
  static const bool ready = [] {
    GDALAllRegister();
    CPLSetErrorHandler(CPLQuietErrorHandler);
    return true;
  }();
  (void)ready;
}

std::string GdalErrorText(const std::string& fallback) {
  const char* text = CPLGetLastErrorMsg();
  return text != nullptr && *text != '\0' ? text : fallback;
}
