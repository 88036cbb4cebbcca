// Distributions: uniform, clustered, jittered grid, two lines and a cluster with
// one far outlier. The degenerate ones are those that starve a hash over x or y:
// a vertical line gives every site the same x, and a single outlier squeezes the
// whole cluster into the first slot of any table spread over the bounds.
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
