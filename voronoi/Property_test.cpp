// Random point sets of a few thousand sites: every segment inside the rectangle,
// every edge equidistant from its two nearest sites, no more edges than Euler's
// formula allows, and the same bits whatever the input order. Seeds are fixed
// and named in every failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>

#include "DiagramCheck.h"
#include "FloatSites.h"
#include "PointMakers.h"
#include "TestRows.h"
#include "VoronoiSweep.h"

namespace {

constexpr int Count = 3000;

struct Distribution {
  const char* name;
  std::function<Points(uint64_t seed)> make;
};

void PrintTo(const Distribution& d, std::ostream* out) { *out << d.name; }

const Distribution kDistributions[] = {
    {"uniform", [](uint64_t seed) { return UniformPoints(Count, {0, 0, 1000, 1000}, seed); }},
    {"clustered", [](uint64_t seed) { return ClusteredPoints(Count, 3, {0, 0, 1000, 1000}, 50, seed); }},
    {"jittered_grid", [](uint64_t seed) { return JitteredGrid(Count, 50, 10, 0.3, seed); }},
    {"negative_quadrant", [](uint64_t seed) { return UniformPoints(Count, {-180, -90, 10, 5}, seed); }},
};

// The distinct float sites, in a rectangle of their bounds widened by 10 percent.
FloatSites MakeSites(const Distribution& d, uint64_t seed) {
  FloatSites sites = DistinctFloatSites(d.make(seed));
  sites.Widen((sites.rect[1] - sites.rect[0]) / 10, (sites.rect[3] - sites.rect[2]) / 10);
  return sites;
}

SegmentList Diagram(const FloatSites& sites) {
  VoronoiSweep sweep;
  EdgeSink edges;
  EXPECT_TRUE(sweep.Generate(sites.xs.data(), sites.ys.data(), static_cast<int32_t>(sites.xs.size()),
                             sites.rect[0], sites.rect[1], sites.rect[2], sites.rect[3], edges));
  return ReadSegments(edges);
}

// The corners of the sites' convex hull (Andrew's monotone chain), for sets
// with no three sites in a line on the hull.
size_t HullCorners(const FloatSites& sites) {
  std::vector<size_t> order(sites.xs.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return std::make_pair(sites.xs[a], sites.ys[a]) < std::make_pair(sites.xs[b], sites.ys[b]);
  });
  const auto turnsLeft = [&](size_t o, size_t a, size_t b) {
    return (double{sites.xs[a]} - sites.xs[o]) * (double{sites.ys[b]} - sites.ys[o]) -
               (double{sites.ys[a]} - sites.ys[o]) * (double{sites.xs[b]} - sites.xs[o]) > 0;
  };
  std::vector<size_t> hull;
  for (int pass = 0; pass < 2; ++pass) {
    const size_t start = hull.size();
    for (size_t i : order) {
      while (hull.size() >= start + 2 && !turnsLeft(hull[hull.size() - 2], hull.back(), i)) hull.pop_back();
      hull.push_back(i);
    }
    hull.pop_back();  // the chain's last site starts the other chain
    std::reverse(order.begin(), order.end());
  }
  return hull.size();
}

class PropertyTest : public testing::TestWithParam<Distribution> {};

TEST_P(PropertyTest, EdgesAreEquidistantFromTheirNearestSites) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    const FloatSites sites = MakeSites(GetParam(), seed);
    const SegmentList segments = Diagram(sites);
    // Euler: n sites in general position, h of them hull corners, have 3n - 3 - h
    // edges, each written once; only an edge wholly beyond the rectangle across
    // its clipping axis is left out. So a doubled edge shows.
    const size_t n = sites.xs.size();
    EXPECT_LE(segments.size(), 3 * n - 3 - HullCorners(sites)) << "seed " << seed;
    EXPECT_GT(segments.size(), n) << "seed " << seed;
    EXPECT_EQ(CheckDiagram(sites.xs, sites.ys, sites.rect, segments, 1e-5), "") << "seed " << seed;
  }
}

TEST_P(PropertyTest, InputOrderDoesNotChangeABit) {
  const FloatSites sites = MakeSites(GetParam(), 4);
  const SegmentList original = Diagram(sites);
  std::vector<size_t> order(sites.xs.size());
  std::iota(order.begin(), order.end(), size_t{0});
  PointSource random(5);
  for (size_t i = order.size() - 1; i > 0; --i) std::swap(order[i], order[random.Bits() % (i + 1)]);
  FloatSites shuffled = sites;
  for (size_t i = 0; i < order.size(); ++i) {
    shuffled.xs[i] = sites.xs[order[i]];
    shuffled.ys[i] = sites.ys[order[i]];
  }
  EXPECT_EQ(Diagram(shuffled), original);
}

INSTANTIATE_TEST_SUITE_P(Distributions, PropertyTest, testing::ValuesIn(kDistributions), RowName());

}  // namespace
