// ExampleCoast: the shoreline as a smooth outline with fractal detail added
// along its normal; the island, the lake and the pond as star-shaped rings of
// fractal radius.
#include "ExampleCoast.h"

#include <shapefil.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "ExampleArea.h"

namespace {

constexpr unsigned Seed = 1805;

// Metres east and north of the area's south-west corner.
struct Place {
  double x;
  double y;
};
using Ring = std::vector<Place>;

// Uniform in [-1, 1] in steps of 0.001. mt19937's sequence is fixed by the C++
// standard and its distributions are not, so the raw numbers are used.
double Jitter(std::mt19937& random) { return static_cast<double>(random() % 2001) / 1000 - 1; }

// Midpoint displacement over `segments` (a power of two) steps: both ends 0,
// each midpoint the mean of its two ends moved by up to `amplitude`, which
// shrinks by `decay` from one halving to the next. Detail at every scale, as a
// coast has it.
std::vector<double> FractalProfile(std::mt19937& random, int segments, double amplitude,
                                   double decay) {
  std::vector<double> values(static_cast<size_t>(segments) + 1, 0);
  for (int step = segments; step > 1; step /= 2) {
    for (int start = 0; start < segments; start += step) {
      values[start + step / 2] =
          (values[start] + values[start + step]) / 2 + amplitude * Jitter(random);
    }
    amplitude *= decay;
  }
  return values;
}

// A smooth bump of `height` at `centre`, falling to a quarter at `halfWidth`
// from it.
double Bump(double t, double centre, double halfWidth, double height) {
  const double u = (t - centre) / halfWidth;
  return height / ((1 + u * u) * (1 + u * u));
}

// The shoreline from the west side to the south side: a straight base line moved
// along its inland normal by the bay, the headland and fractal detail. Each place
// moves along the same normal from its own point of the line, so the shoreline
// never crosses itself; the moves fade to nothing at the ends, so it starts and
// ends on the area's sides and stays inside the area between.
Ring Shoreline(std::mt19937& random) {
  constexpr int Segments = 256;
  const Place west{0, 850};
  const Place south{1350, 0};
  const double length = std::sqrt(1350.0 * 1350 + 850.0 * 850);
  const Place inland{850 / length, 1350 / length};
  const std::vector<double> detail = FractalProfile(random, Segments, 80, 0.75);
  Ring shore;
  for (int k = 0; k <= Segments; ++k) {
    const double t = static_cast<double>(k) / Segments;
    const double offset = Bump(t, 0.6, 0.07, 430) - Bump(t, 0.3, 0.07, 130) + detail[k];
    const double move = 4 * t * (1 - t) * offset;
    shore.push_back({west.x + t * (south.x - west.x) + move * inland.x,
                     west.y + t * (south.y - west.y) + move * inland.y});
  }
  return shore;
}

// A closed ring around `centre` with radii of about `radiusX` and `radiusY`,
// made irregular by fractal detail of `roughness` (a share of the radius). Its
// directions step monotonically around the centre (along a square's sides, one
// way or the other), so every ray from the centre meets the ring once and it
// cannot cross itself.
Ring StarRing(std::mt19937& random, Place centre, double radiusX, double radiusY, double roughness,
              bool clockwise) {
  constexpr int StepsPerSide = 16;
  const std::vector<double> detail = FractalProfile(random, 4 * StepsPerSide, roughness, 0.7);
  Ring ring;
  for (int k = 0; k < 4 * StepsPerSide; ++k) {
    const int side = k / StepsPerSide;
    const double along = 2.0 * (k % StepsPerSide) / StepsPerSide - 1;
    // Clockwise from the top-left corner: top, right, bottom, left side.
    const Place corners[4] = {{along, 1}, {1, -along}, {-along, -1}, {-1, along}};
    const Place direction = corners[side];
    // Out by 1 + d, in by 1 / (1 - d): the radius stays positive however far
    // the detail reaches.
    const double factor = detail[k] >= 0 ? 1 + detail[k] : 1 / (1 - detail[k]);
    const double scale = factor / std::sqrt(direction.x * direction.x + direction.y * direction.y);
    ring.push_back({centre.x + radiusX * direction.x * scale,
                    centre.y + radiusY * (clockwise ? direction.y : -direction.y) * scale});
  }
  ring.push_back(ring.front());
  return ring;
}

// The land, clockwise: the area's north-west corner, north-east corner and
// south-east corner, then the shoreline back from the south side to the west.
Ring Land(const Ring& shore) {
  const double width = example_area::Width;
  const double height = example_area::Height;
  Ring land{shore.front(), {0, height}, {width, height}, {width, 0}};
  for (auto place = shore.rbegin(); place != shore.rend(); ++place) land.push_back(*place);
  return land;
}

// One shape of the given rings, each closed, in map coordinates to the millimetre.
bool WriteShape(SHPHandle file, const std::vector<Ring>& rings) {
  std::vector<int> starts;
  std::vector<double> xs;
  std::vector<double> ys;
  for (const Ring& ring : rings) {
    starts.push_back(static_cast<int>(xs.size()));
    for (const Place& place : ring) {
      xs.push_back(example_area::OriginX +
                   static_cast<double>(std::llround(place.x * 1000)) / 1000);
      ys.push_back(example_area::OriginY +
                   static_cast<double>(std::llround(place.y * 1000)) / 1000);
    }
  }
  SHPObject* shape =
      SHPCreateObject(SHPT_POLYGON, -1, static_cast<int>(starts.size()), starts.data(), nullptr,
                      static_cast<int>(xs.size()), xs.data(), ys.data(), nullptr, nullptr);
  const bool written = shape != nullptr && SHPWriteObject(file, -1, shape) >= 0;
  SHPDestroyObject(shape);
  return written;
}

}  // namespace

bool WriteExampleCoast(const std::string& stem) {
  std::mt19937 random(Seed);
  const Ring shore = Shoreline(random);
  const Ring lake = StarRing(random, {1050, 980}, 130, 80, 0.5, false);
  // A pond small enough to lie inside one point's cell, which it leaves with a hole.
  const Ring pond = StarRing(random, {765, 1100}, 34, 26, 0.2, false);
  const Ring island = StarRing(random, {360, 260}, 110, 75, 0.5, true);
  SHPHandle file = SHPCreate((stem + ".shp").c_str(), SHPT_POLYGON);
  if (file == nullptr) {
    std::fprintf(stderr, "make_example: cannot create %s\n", stem.c_str());
    return false;
  }
  const bool written = WriteShape(file, {Land(shore), lake, pond}) && WriteShape(file, {island});
  SHPClose(file);
  if (!written || !example_area::WriteProjection(stem)) {
    std::fprintf(stderr, "make_example: cannot write %s\n", stem.c_str());
    return false;
  }
  return true;
}
