// Random point sets of a few thousand sites: every segment inside the rectangle,
// every edge equidistant from its two nearest sites, and the same bits whatever
// the input order. Seeds are fixed and named in every failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

#include "DiagramCheck.h"
#include "VoronoiSweep.h"

namespace {

struct Distribution {
  const char* name;
  std::function<std::pair<float, float>(std::mt19937&, int)> point;
};

const Distribution kDistributions[] = {
    {"uniform",
     [](std::mt19937& r, int) {
       std::uniform_real_distribution<float> u(0, 1000);
       return std::make_pair(u(r), u(r));
     }},
    {"clustered",
     [](std::mt19937& r, int i) {
       const float centres[3][2] = {{200, 300}, {700, 650}, {400, 900}};
       std::normal_distribution<float> n(0, 30 + 20 * (i % 3));
       return std::make_pair(centres[i % 3][0] + n(r), centres[i % 3][1] + n(r));
     }},
    {"jittered_grid",
     [](std::mt19937& r, int i) {
       std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
       return std::make_pair((i % 50) * 10 + jitter(r), (i / 50) * 10 + jitter(r));
     }},
    {"negative_quadrant",
     [](std::mt19937& r, int) {
       std::uniform_real_distribution<float> u(-180, -170);
       return std::make_pair(u(r), u(r) / 2);
     }},
};

struct PointSet {
  std::vector<float> xs, ys;
  float rect[4];
};

// Distinct points, with the rectangle the bounds widened by 10 percent.
PointSet MakePoints(const Distribution& d, unsigned seed, int count) {
  std::mt19937 random(seed);
  PointSet set;
  std::set<std::pair<float, float>> seen;
  for (int i = 0; static_cast<int>(set.xs.size()) < count; ++i) {
    const auto p = d.point(random, i);
    if (!seen.insert(p).second) continue;
    set.xs.push_back(p.first);
    set.ys.push_back(p.second);
  }
  const auto [minX, maxX] = std::minmax_element(set.xs.begin(), set.xs.end());
  const auto [minY, maxY] = std::minmax_element(set.ys.begin(), set.ys.end());
  const float mx = (*maxX - *minX) / 10, my = (*maxY - *minY) / 10;
  set.rect[0] = *minX - mx;
  set.rect[1] = *maxX + mx;
  set.rect[2] = *minY - my;
  set.rect[3] = *maxY + my;
  return set;
}

SegmentList Diagram(const PointSet& set) {
  VoronoiSweep sweep;
  EXPECT_TRUE(sweep.Generate(set.xs.data(), set.ys.data(), static_cast<int32_t>(set.xs.size()), set.rect[0],
                             set.rect[1], set.rect[2], set.rect[3]));
  return ReadSegments(sweep);
}

class PropertyTest : public testing::TestWithParam<Distribution> {};

TEST_P(PropertyTest, EdgesAreEquidistantFromTheirNearestSites) {
  for (unsigned seed : {1u, 2u, 3u}) {
    const PointSet set = MakePoints(GetParam(), seed, 3000);
    const SegmentList segments = Diagram(set);
    // Euler: a diagram of n sites has at most 3n - 6 edges, plus the doubled open ones.
    EXPECT_GT(segments.size(), set.xs.size()) << "seed " << seed;
    EXPECT_EQ(CheckDiagram(set.xs, set.ys, set.rect, segments, 1e-5), "") << "seed " << seed;
  }
}

TEST_P(PropertyTest, InputOrderDoesNotChangeABit) {
  PointSet set = MakePoints(GetParam(), 4, 3000);
  const SegmentList original = Diagram(set);
  std::mt19937 random(5);
  std::vector<size_t> order(set.xs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), random);
  PointSet shuffled = set;
  for (size_t i = 0; i < order.size(); ++i) {
    shuffled.xs[i] = set.xs[order[i]];
    shuffled.ys[i] = set.ys[order[i]];
  }
  EXPECT_EQ(Diagram(shuffled), original);
}

INSTANTIATE_TEST_SUITE_P(Distributions, PropertyTest, testing::ValuesIn(kDistributions),
                         [](const testing::TestParamInfo<Distribution>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
