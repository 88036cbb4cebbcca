// make_example: writes the bundled example's point shapefile, or with -coast its
// coastline mask (ExampleCoast).
//
//   make_example output-stem
//   make_example -coast output-stem
//
// 300 points scattered over 2 km by 1.5 km of UTM zone 33N, from a fixed seed, to
// the millimetre, with a table of their numbers and the ground's elevation at
// each (ELEV_M, whole metres: a slope rising to the north-east with a hill on it,
// plus a few metres of measuring noise), and the projection. The committed
// examples/points.* were written by this program ("make_example examples/points"),
// the committed examples/coast.* by "make_example -coast examples/coast"; a test
// checks that it still writes the same bytes.
#include <shapefil.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ExampleArea.h"
#include "ExampleCoast.h"

namespace {

constexpr unsigned Seed = 2005;
constexpr int PointCount = 300;
using example_area::Height;
using example_area::OriginX;
using example_area::OriginY;
using example_area::Width;

struct Place {
  double x;
  double y;
};

// mt19937's sequence is fixed by the C++ standard; the distributions are not,
// so the millimetres are taken from the raw numbers.
double Millimetres(std::mt19937& random, double extent) {
  const auto steps = static_cast<uint32_t>(extent * 1000);
  return static_cast<double>(random() % steps) / 1000;
}

// The ground's height in metres at a place of the area: a plane rising 60 m to
// the east and 30 m to the north, and a round hill of 110 m on it, east of the
// middle. Only sums, products and quotients, which IEEE arithmetic rounds the
// same everywhere (a library's sine need not), so the table's bytes are the same
// on every machine.
double GroundHeight(Place place) {
  const double east = place.x - OriginX;
  const double north = place.y - OriginY;
  const double fromHillX = east - 1350;
  const double fromHillY = north - 950;
  const double hillRadiusSquared = 420.0 * 420.0;
  const double hill =
      110 / (1 + (fromHillX * fromHillX + fromHillY * fromHillY) / hillRadiusSquared);
  return 380 + 60 * east / Width + 30 * north / Height + hill;
}

// The example's points, their table and the projection; false, with a line on
// standard error, when a file cannot be written.
bool WritePoints(const std::string& stem) {
  SHPHandle shapes = SHPCreate((stem + ".shp").c_str(), SHPT_POINT);
  DBFHandle table = DBFCreate((stem + ".dbf").c_str());
  if (shapes == nullptr || table == nullptr || DBFAddField(table, "ID", FTInteger, 10, 0) < 0 ||
      DBFAddField(table, "ELEV_M", FTInteger, 4, 0) < 0) {
    std::fprintf(stderr, "make_example: cannot create %s\n", stem.c_str());
    if (shapes != nullptr) SHPClose(shapes);
    if (table != nullptr) DBFClose(table);
    return false;
  }
  // Every place is drawn before any noise, so the places are the ones the
  // example had before it had elevations.
  std::mt19937 random(Seed);
  std::vector<Place> places;
  for (int i = 0; i < PointCount; ++i) {
    const double x = OriginX + Millimetres(random, Width);
    const double y = OriginY + Millimetres(random, Height);
    places.push_back({x, y});
  }
  bool written = true;
  for (int i = 0; i < PointCount; ++i) {
    const int noise = static_cast<int>(random() % 9) - 4;  // -4 to 4 m
    const long elevation = std::lround(GroundHeight(places[i])) + noise;
    SHPObject* point = SHPCreateSimpleObject(SHPT_POINT, 1, &places[i].x, &places[i].y, nullptr);
    written = written && point != nullptr && SHPWriteObject(shapes, -1, point) >= 0 &&
              DBFWriteIntegerAttribute(table, i, 0, i + 1) &&
              DBFWriteIntegerAttribute(table, i, 1, static_cast<int>(elevation));
    SHPDestroyObject(point);
  }
  SHPClose(shapes);
  DBFClose(table);
  if (!written || !example_area::WriteProjection(stem)) {
    std::fprintf(stderr, "make_example: cannot write %s\n", stem.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool coast = argc == 3 && std::string(argv[1]) == "-coast";
  if (argc != 2 && !coast) {
    std::fprintf(stderr, "Usage: make_example [-coast] output-stem\n");
    return 1;
  }
  const bool written = coast ? WriteExampleCoast(argv[2]) : WritePoints(argv[1]);
  return written ? 0 : 1;
}
