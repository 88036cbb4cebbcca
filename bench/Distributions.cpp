// Distributions: uniform, clustered, jittered grid, two lines, flat rows, tracks
// and a cluster with one far outlier. The degenerate ones are those that starve
// a hash over x or y: a vertical line gives every site the same x, and a single
// outlier squeezes the whole cluster into the first slot of any table spread over
// the bounds. Flat rows and tracks keep O(n) arcs on the beach line at once, in
// random x order, where uniform points keep O(sqrt n).
#include "Distributions.h"

#include <cmath>

#include "PointMakers.h"

namespace {

constexpr uint64_t Seed = 27;
constexpr double Side = 100000.0;  // metres

void Append(const Points& points, std::vector<double>& xs, std::vector<double>& ys) {
  for (const Point& p : points) {
    xs.push_back(p[0]);
    ys.push_back(p[1]);
  }
}

void Uniform(int32_t count, std::vector<double>& xs, std::vector<double>& ys) {
  Append(UniformPoints(count, {0, 0, Side, Side}, Seed), xs, ys);
}

// 200 clusters of normal spread (sigma 1 km) around uniform centres.
void Clustered(int32_t count, std::vector<double>& xs, std::vector<double>& ys) {
  Append(ClusteredPoints(count, 200, {0, 0, Side, Side}, 1000.0, Seed), xs, ys);
}

// A square grid of 100 m spacing, each point moved by up to 1 m: nearly
// cocircular quadruples everywhere.
void SquareGrid(int32_t count, std::vector<double>& xs, std::vector<double>& ys) {
  const int32_t side = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(count))));
  Append(JitteredGrid(count, side, Side / side, 1.0, Seed), xs, ys);
}

// Evenly spaced along the line, 0.1 m apart: distinct as floats up to 1.6M points.
void VerticalLine(int32_t count, std::vector<double>& xs, std::vector<double>& ys) {
  Append(LinePoints(count, {Side / 2, 0}, {0, 0.1}), xs, ys);
}

void HorizontalLine(int32_t count, std::vector<double>& xs, std::vector<double>& ys) {
  VerticalLine(count, ys, xs);
}

// One row across the square, its points at uniform x and at y within `flatness`
// times the row's length of its middle line: 0 puts them all on one y.
void FlatRow(int32_t count, double flatness, std::vector<double>& xs, std::vector<double>& ys) {
  Append(UniformPoints(count, {0, Side / 2, Side, flatness * Side}, Seed), xs, ys);
}

void FlatRowMilli(int32_t count, std::vector<double>& xs, std::vector<double>& ys) {
  FlatRow(count, 1e-3, xs, ys);
}

void FlatRowMicro(int32_t count, std::vector<double>& xs, std::vector<double>& ys) {
  FlatRow(count, 1e-6, xs, ys);
}

void FlatRowExact(int32_t count, std::vector<double>& xs, std::vector<double>& ys) {
  FlatRow(count, 0.0, xs, ys);
}

// GPS-like tracks: 100 random walks of legs 200 m to 3 km long in random
// directions, turned back at the square's edges, a point every metre along them,
// each moved by normal noise of 0.1 m on each axis.
void Tracks(int32_t count, std::vector<double>& xs, std::vector<double>& ys) {
  constexpr int32_t TrackCount = 100;
  constexpr double Spacing = 1.0;
  constexpr double Noise = 0.1;
  PointSource random(Seed);
  for (int32_t track = 0; track < TrackCount; ++track) {
    const int32_t end = static_cast<int32_t>(static_cast<int64_t>(count) * (track + 1) / TrackCount);
    double x = random.Unit() * Side;
    double y = random.Unit() * Side;
    while (static_cast<int32_t>(xs.size()) < end) {
      const double angle = 6.283185307179586 * random.Unit();
      const double dx = std::cos(angle) * Spacing;
      const double dy = std::sin(angle) * Spacing;
      const int32_t steps = static_cast<int32_t>(200 + random.Unit() * 2800);
      for (int32_t i = 0; i < steps && static_cast<int32_t>(xs.size()) < end; ++i) {
        const double nx = x + dx;
        const double ny = y + dy;
        if (nx < 0 || nx > Side || ny < 0 || ny > Side) break;
        x = nx;
        y = ny;
        xs.push_back(x + Noise * random.Normal());
        ys.push_back(y + Noise * random.Normal());
      }
    }
  }
}

// A 1 km square of points and one point 10,000 km away on the diagonal.
void FarOutlier(int32_t count, std::vector<double>& xs, std::vector<double>& ys) {
  Append(UniformPoints(count - 1, {0, 0, 1000, 1000}, Seed), xs, ys);
  xs.push_back(1.0e7);
  ys.push_back(1.0e7);
}

}  // namespace

const std::vector<Distribution>& Distributions() {
  static const std::vector<Distribution> all = {
      {"uniform-10k", 10000, Uniform},
      {"uniform-100k", 100000, Uniform},
      {"uniform-1m", 1000000, Uniform},
      {"uniform-4m", 4000000, Uniform},
      // About the most a shapefile holds: some 24M edges of 88 bytes fill ~2.1 GB.
      {"uniform-8m", 8000000, Uniform},
      {"clustered-1m", 1000000, Clustered},
      {"grid-1m", 1000000, SquareGrid},
      {"vline-1m", 1000000, VerticalLine},
      {"hline-1m", 1000000, HorizontalLine},
      {"flat3-1m", 1000000, FlatRowMilli},
      {"flat6-1m", 1000000, FlatRowMicro},
      {"flat0-1m", 1000000, FlatRowExact},
      {"tracks-1m", 1000000, Tracks},
      {"outlier-1m", 1000000, FarOutlier},
  };
  return all;
}

const Distribution* FindDistribution(const std::string& name) {
  for (const Distribution& d : Distributions()) {
    if (name == d.name) return &d;
  }
  return nullptr;
}

void MakePoints(const Distribution& d, std::vector<double>& xs, std::vector<double>& ys) {
  xs.clear();
  ys.clear();
  xs.reserve(static_cast<size_t>(d.pointCount));
  ys.reserve(static_cast<size_t>(d.pointCount));
  d.make(d.pointCount, xs, ys);
}
