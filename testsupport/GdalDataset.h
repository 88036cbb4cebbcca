// GdalDataset: GDAL for the end-to-end tests that write or read layers through
// it: its drivers registered once, and a dataset owned and closed by one
// handle. (The module's own tests use the module's owners, GdalLibrary.h.)
#pragma once

#include <gdal.h>

#include <filesystem>
#include <memory>

inline void UseGdal() {
  static const bool ready = [] {
    GDALAllRegister();
    return true;
  }();
  (void)ready;
}

struct CloseDataset {
  void operator()(void* dataset) const { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<void, CloseDataset>;

// `file` opened read-only as a vector dataset; null when GDAL cannot open it.
inline Dataset OpenVector(const std::filesystem::path& file) {
  UseGdal();
  // CSV holds text only; the types its writer gave the values are read back from their look.
  const char* const options[] = {"AUTODETECT_TYPE=YES", nullptr};
  return Dataset(GDALOpenEx(file.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr,
                            file.extension() == ".csv" ? options : nullptr, nullptr));
}
