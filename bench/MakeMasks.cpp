// makemasks: writes the seeded -clip masks of the mask benchmark (bench/masks)
// as Polygon shapefiles, and a few points inside them to run the tool on.
//
//   makemasks DIR
//
// shell: one star-shaped shell of 200,000 vertices; holes: the same shell with
// 300 holes of 64 vertices; shell-stop and holes-stop: the same with a last
// shape that crosses itself; land: a coast-like file of 8,100 shapes and some 4M
// vertices (a few large shapes, many small, every tenth with five holes);
// land-invalid: the same with every 400th shape crossing itself. points: 100
// points over each mask's extent. Every ring is star-shaped around its centre,
// so it never crosses itself unless made to.
#include <shapefil.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

struct Rings {
  std::vector<int> starts;
  std::vector<double> xs, ys;
};

// A closed star-shaped ring of `count` vertices around (cx, cy), its radius
// waving smoothly (as a coast does, in long runs of one direction) between
// radius * 0.72 and radius; clockwise for an outer ring, else counter-clockwise.
void AddRing(Rings& rings, double cx, double cy, double radius, int count, bool outer, std::mt19937_64& random) {
  std::uniform_real_distribution<double> phase(0.0, 2 * M_PI);
  const double phases[] = {phase(random), phase(random), phase(random)};
  rings.starts.push_back(static_cast<int>(rings.xs.size()));
  const size_t first = rings.xs.size();
  for (int k = 0; k < count; ++k) {
    const double angle = 2 * M_PI * k / count * (outer ? -1 : 1);
    const double r = radius * (0.86 + 0.08 * std::sin(7 * angle + phases[0]) + 0.04 * std::sin(31 * angle + phases[1]) +
                               0.02 * std::sin(211 * angle + phases[2]));
    rings.xs.push_back(cx + r * std::cos(angle));
    rings.ys.push_back(cy + r * std::sin(angle));
  }
  rings.xs.push_back(rings.xs[first]);
  rings.ys.push_back(rings.ys[first]);
}

void Write(SHPHandle file, const Rings& rings) {
  SHPObject* shape = SHPCreateObject(SHPT_POLYGON, -1, static_cast<int>(rings.starts.size()), rings.starts.data(),
                                     nullptr, static_cast<int>(rings.xs.size()), rings.xs.data(), rings.ys.data(),
                                     nullptr, nullptr);
  SHPWriteObject(file, -1, shape);
  SHPDestroyObject(shape);
}

// With `stop`, a last shape crossing itself ends a run right after the mask is
// read and checked: its time is that of reading and checking alone.
void WriteShell(const std::string& stem, int holes, bool stop) {
  std::mt19937_64 random(7);
  SHPHandle file = SHPCreate(stem.c_str(), SHPT_POLYGON);
  Rings rings;
  AddRing(rings, 0, 0, 1000, 200000, true, random);
  for (int k = 0; k < holes; ++k) AddRing(rings, -400 + 40 * (k % 20), -300 + 40 * (k / 20), 15, 64, false, random);
  Write(file, rings);
  if (stop) Write(file, Rings{{0}, {0, 0, 1, 1, 0}, {0, 1, 0, 1, 0}});
  SHPClose(file);
}

void WriteLand(const std::string& stem, bool spoiled) {
  std::mt19937_64 random(11);
  SHPHandle file = SHPCreate(stem.c_str(), SHPT_POLYGON);
  constexpr int Side = 90;
  constexpr double Cell = 100;
  for (int shape = 0; shape < Side * Side; ++shape) {
    const double cx = (shape % Side + 0.5) * Cell, cy = (shape / Side + 0.5) * Cell;
    const int vertices = shape % 1000 == 0 ? 200000 : shape % 7 == 0 ? 1200 : 200;
    Rings rings;
    AddRing(rings, cx, cy, Cell * 0.45, vertices, true, random);
    if (shape % 10 == 0) {
      for (int hole = 0; hole < 5; ++hole) AddRing(rings, cx - 12 + 6 * hole, cy, 2.5, 32, false, random);
    }
    if (spoiled && shape % 400 == 0) std::swap(rings.xs[3], rings.xs[vertices / 2]);
    Write(file, rings);
  }
  SHPClose(file);
}

void WritePoints(const std::string& stem, double size) {
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> place(0.1 * size, 0.9 * size);
  SHPHandle file = SHPCreate(stem.c_str(), SHPT_POINT);
  for (int k = 0; k < 100; ++k) {
    const double x = place(random) - (size < 5000 ? size / 2 : 0), y = place(random) - (size < 5000 ? size / 2 : 0);
    SHPObject* point = SHPCreateSimpleObject(SHPT_POINT, 1, &x, &y, nullptr);
    SHPWriteObject(file, -1, point);
    SHPDestroyObject(point);
  }
  SHPClose(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: makemasks DIR\n");
    return 2;
  }
  const std::string directory = std::string(argv[1]) + "/";
  WriteShell(directory + "shell", 0, false);
  WriteShell(directory + "holes", 300, false);
  WriteShell(directory + "shell-stop", 0, true);
  WriteShell(directory + "holes-stop", 300, true);
  WriteLand(directory + "land", false);
  WriteLand(directory + "land-invalid", true);
  WritePoints(directory + "shell-points", 2000);
  WritePoints(directory + "land-points", 9000);
  return 0;
}
