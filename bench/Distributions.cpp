// Distributions: uniform, clustered, jittered grid, two lines and a cluster with
// one far outlier. The degenerate ones are those that starve a hash over x or y:
// a vertical line gives every site the same x, and a single outlier squeezes the
// whole cluster into the first slot of any table spread over the bounds.
#include "Distributions.h"

#include <cmath>
#include <random>

namespace {

constexpr uint64_t Seed = 27;
constexpr double Side = 100000.0;  // metres

class Source {
 public:
  explicit Source(uint64_t seed) : engine(seed) {}
  // 53 random bits: exact and the same on every machine.
  double Unit() { return static_cast<double>(engine() >> 11) * 0x1.0p-53; }
  double Normal() {  // Box-Muller; libm may differ in the last bit between machines
    const double u = 1.0 - Unit();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * Unit());
  }

 private:
  std::mt19937_64 engine;
};

void Uniform(int32_t count, std::vector<double>& xs, std::vector<double>& ys) {
  Source random(Seed);
  for (int32_t i = 0; i < count; ++i) {
    xs.push_back(random.Unit() * Side);
    ys.push_back(random.Unit() * Side);
  }
}

// 200 clusters of normal spread (sigma 1 km) around uniform centres.
void Clustered(int32_t count, std::vector<double>& xs, std::vector<double>& ys) {
  Source random(Seed);
  std::vector<double> centreXs, centreYs;
  for (int c = 0; c < 200; ++c) {
    centreXs.push_back(random.Unit() * Side);
    centreYs.push_back(random.Unit() * Side);
  }
  for (int32_t i = 0; i < count; ++i) {
    const size_t c = static_cast<size_t>(random.Unit() * 200.0);
    xs.push_back(centreXs[c] + 1000.0 * random.Normal());
    ys.push_back(centreYs[c] + 1000.0 * random.Normal());
  }
}

// A square grid of 100 m spacing, each point moved by up to 1 m: nearly
// cocircular quadruples everywhere.
void JitteredGrid(int32_t count, std::vector<double>& xs, std::vector<double>& ys) {
  Source random(Seed);
  const int32_t side = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(count))));
  const double spacing = Side / side;
  for (int32_t i = 0; i < count; ++i) {
    xs.push_back((i % side) * spacing + (2.0 * random.Unit() - 1.0));
    ys.push_back((i / side) * spacing + (2.0 * random.Unit() - 1.0));
  }
}

// Evenly spaced along the line, 0.1 m apart: distinct as floats up to 1.6M points.
void VerticalLine(int32_t count, std::vector<double>& xs, std::vector<double>& ys) {
  for (int32_t i = 0; i < count; ++i) {
    xs.push_back(Side / 2);
    ys.push_back(0.1 * i);
  }
}

void HorizontalLine(int32_t count, std::vector<double>& xs, std::vector<double>& ys) {
  VerticalLine(count, ys, xs);
}

// A 1 km square of points and one point 10,000 km away on the diagonal.
void FarOutlier(int32_t count, std::vector<double>& xs, std::vector<double>& ys) {
  Source random(Seed);
  for (int32_t i = 0; i + 1 < count; ++i) {
    xs.push_back(random.Unit() * 1000.0);
    ys.push_back(random.Unit() * 1000.0);
  }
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
      {"grid-1m", 1000000, JitteredGrid},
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
