// ExampleArea: where the bundled example lies, shared by the writers of its
// points and of its coast: 2 km by 1.5 km of UTM zone 33N from a south-west
// corner, and the projection text written beside each of its shapefiles.
#pragma once

#include <fstream>
#include <string>

namespace example_area {

constexpr double OriginX = 601000;  // south-west corner, metres
constexpr double OriginY = 5338000;
constexpr double Width = 2000;
constexpr double Height = 1500;

constexpr const char* Projection =
    "PROJCS[\"WGS_1984_UTM_Zone_33N\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
    "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
    "PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",15.0],PARAMETER[\"Scale_Factor\",0.9996],"
    "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";

// Writes `stem`.prj; false when it could not be written.
inline bool WriteProjection(const std::string& stem) {
  std::ofstream prj(stem + ".prj", std::ios::binary);
  prj << Projection;
  prj.close();
  return !prj.fail();
}

}  // namespace example_area
