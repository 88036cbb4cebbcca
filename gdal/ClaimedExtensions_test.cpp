// The tool's table of output extensions agrees with GDAL: each names a driver
// that writes vector data and claims that extension, and a name's extension
// picks its driver in any case, a folder's dot aside.
#include <gdal.h>
#include <gtest/gtest.h>

#include <sstream>

#include "GdalLibrary.h"
#include "Options.h"

namespace {

TEST(ClaimedExtensions, EachIsClaimedByItsDriver) {
  UseGdal();
  for (const ClaimedExtension& claimed : kClaimedExtensions) {
    GDALDriverH driver = GDALGetDriverByName(claimed.driver);
    ASSERT_NE(driver, nullptr) << claimed.driver;
    EXPECT_NE(GDALGetMetadataItem(driver, GDAL_DCAP_VECTOR, nullptr), nullptr) << claimed.driver;
    EXPECT_NE(GDALGetMetadataItem(driver, GDAL_DCAP_CREATE, nullptr), nullptr) << claimed.driver;
    const char* list = GDALGetMetadataItem(driver, GDAL_DMD_EXTENSIONS, nullptr);
    std::istringstream extensions(list == nullptr ? "" : list);
    bool found = false;
    for (std::string extension; extensions >> extension;) found = found || extension == claimed.extension;
    EXPECT_TRUE(found) << claimed.driver << " does not claim ." << claimed.extension << " (" << (list ? list : "") << ")";
  }
}

TEST(ClaimedExtensions, NameGivesItsDriver) {
  const std::pair<const char*, const char*> rows[] = {
      {"out.gpkg", "GPKG"}, {"dir/OUT.FGB", "FlatGeobuf"}, {"a.b.geojson", "GeoJSON"}, {"x.csv", "CSV"},
      {"out.shp", ""},      {"out", ""},                   {"run.gpkg/out", ""},       {"out.txt", ""},
      {"out.", ""},         {".gpkg", ""},                 {"d/.hidden.gpkg", "GPKG"},
  };
  for (const auto& [name, driver] : rows) EXPECT_EQ(OutputFormatOfName(name), driver) << name;
}

}  // namespace
