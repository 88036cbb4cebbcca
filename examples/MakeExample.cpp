// make_example: writes the bundled example point shapefile.
//
// 300 points scattered over 2 km by 1.5 km of UTM zone 33N, from a fixed seed, to
// the millimetre, with a table of their numbers and the projection. The committed
// examples/points.* were written by this program ("make_example examples/points");
// a test checks that it still writes the same bytes.
#include <shapefil.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

namespace {

constexpr unsigned Seed = 2005;
constexpr int PointCount = 300;
constexpr double OriginX = 601000;  // south-west corner, metres
constexpr double OriginY = 5338000;
constexpr double Width = 2000;
constexpr double Height = 1500;

const char* const Projection =
    "PROJCS[\"WGS_1984_UTM_Zone_33N\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
    "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
    "PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",15.0],PARAMETER[\"Scale_Factor\",0.9996],"
    "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";

// mt19937's sequence is fixed by the C++ standard; the distributions are not,
// so the millimetres are taken from the raw numbers.
double Millimetres(std::mt19937& random, double extent) {
  const auto steps = static_cast<uint32_t>(extent * 1000);
  return static_cast<double>(random() % steps) / 1000;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: make_example output-stem\n");
    return 1;
  }
  const std::string stem = argv[1];
  SHPHandle shapes = SHPCreate((stem + ".shp").c_str(), SHPT_POINT);
  DBFHandle table = DBFCreate((stem + ".dbf").c_str());
  if (shapes == nullptr || table == nullptr || DBFAddField(table, "ID", FTInteger, 10, 0) < 0) {
    std::fprintf(stderr, "make_example: cannot create %s\n", stem.c_str());
    return 1;
  }
  std::mt19937 random(Seed);
  bool written = true;
  for (int i = 0; i < PointCount; ++i) {
    const double x = OriginX + Millimetres(random, Width);
    const double y = OriginY + Millimetres(random, Height);
    SHPObject* point = SHPCreateSimpleObject(SHPT_POINT, 1, &x, &y, nullptr);
    written = written && point != nullptr && SHPWriteObject(shapes, -1, point) >= 0 &&
              DBFWriteIntegerAttribute(table, i, 0, i + 1);
    SHPDestroyObject(point);
  }
  SHPClose(shapes);
  DBFClose(table);
  std::ofstream prj(stem + ".prj", std::ios::binary);
  prj << Projection;
  prj.close();
  if (!written || prj.fail()) {
    std::fprintf(stderr, "make_example: cannot write %s\n", stem.c_str());
    return 1;
  }
  return 0;
}
