// The beach line's searches for a new site's place, judged by the diagram they
// make: inputs whose searches the hash cannot guide (they start from the
// quantile index); small ones whose first search lands in the middle of the
// hash, next to its right end, or with every site on one x; and small ones
// whose half-edges leave the line while hash slots still hold them (slots 1
// and 2 of four, then a site right above the upper one). A search that ended
// elsewhere, or read a half-edge given back to its pool, would put an edge off
// its sites' bisector.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "PointMakers.h"
#include "DiagramCheck.h"
#include "TestRows.h"
#include "VoronoiSweep.h"

namespace {

struct SearchCase {
  const char* name;
  std::function<Points()> points;
};

class QuantileSearchTest : public testing::TestWithParam<SearchCase> {};

TEST_P(QuantileSearchTest, EverySiteFindsItsPlace) {
  const SearchCase& c = GetParam();
  std::vector<float> xs, ys;
  for (const Point& p : c.points()) {
    xs.push_back(static_cast<float>(p[0]));
    ys.push_back(static_cast<float>(p[1]));
  }
  // The sites' bounds and a tenth of their span around them: the diagram
  // check's nearest-site grid covers the sites, and searches from far outside
  // it would cross it cell by cell.
  const auto [minX, maxX] = std::minmax_element(xs.begin(), xs.end());
  const auto [minY, maxY] = std::minmax_element(ys.begin(), ys.end());
  const float margin = 0.1f * std::max(*maxX - *minX, *maxY - *minY) + 1;
  const float rect[4] = {*minX - margin, *maxX + margin, *minY - margin, *maxY + margin};
  VoronoiSweep sweep;
  EdgeSink edges;
  ASSERT_TRUE(sweep.Generate(xs.data(), ys.data(), static_cast<int32_t>(xs.size()), rect[0], rect[1], rect[2],
                             rect[3], edges));
  const SegmentList segments = ReadSegments(edges);
  EXPECT_GE(segments.size(), xs.size() - 1);
  EXPECT_EQ(CheckDiagram(xs, ys, rect, segments, 1e-6), "");
}

constexpr int Count = 20000;
// The diagram check finds nearest sites through a grid over the sites' bounds,
// where a cluster or a grid beside a far outlier fills one cell: fewer sites
// keep its scans short, and they still fill one slot of the hash.
constexpr int ClusterCount = 3000;

// `points` with one more at `outlier`, first.
Points WithOutlier(Point outlier, const Points& points) {
  Points all{outlier};
  all.insert(all.end(), points.begin(), points.end());
  return all;
}

// A row along x, its y spread normally by `spread`.
Points FlatRow(double length, double spread) {
  PointSource random(11);
  Points points;
  for (int i = 0; i < Count; ++i) {
    const double x = random.Unit() * length;
    points.push_back({x, random.Normal() * spread});
  }
  return points;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, QuantileSearchTest,
    testing::Values(
        SearchCase{"uniform", [] { return UniformPoints(Count, {0, 0, 1000, 1000}, 11); }},
        SearchCase{"vertical_line", [] { return LinePoints(Count, {5, 0}, {0, 0.25}); }},
        SearchCase{"vertical_line_shuffled_jitter", [] { return UniformPoints(Count, {5, 0, 0, 1000}, 11); }},
        SearchCase{"cluster_and_far_outlier",
                   [] { return WithOutlier({9000, 9000}, ClusteredPoints(ClusterCount - 1, 1, {0, 0, 0, 0}, 1, 11)); }},
        SearchCase{"cluster_and_outlier_on_the_left",
                   [] { return WithOutlier({-9000, 0}, ClusteredPoints(ClusterCount - 1, 1, {0, 0, 0, 0}, 1, 11)); }},
        // A row flat to 1e-5 of its length: the float side test was not monotone
        // along it, so the walk from another start ended elsewhere.
        SearchCase{"flat_row_and_far_outlier", [] { return WithOutlier({9000, 0}, FlatRow(1000, 0.01)); }},
        SearchCase{"grid_in_one_slice", [] { return WithOutlier({9000, 0}, GridPoints(40, 75, 1)); }},
        SearchCase{"site_above_the_middle_of_two", [] { return Points{{0, 0}, {10, 0}, {5, 1}}; }},
        SearchCase{"site_above_the_right_end", [] { return Points{{0, 0}, {10, 0}, {10, 1}}; }},
        SearchCase{"sites_on_one_x", [] { return Points{{3, 0}, {3, 1}, {3, 2}, {3, 5}}; }},
        SearchCase{"half_edge_left_in_two_slots", [] { return Points{{0, 0}, {10, 0}, {5, 5}, {2, 6}, {8, 7}}; }},
        SearchCase{"site_right_above_the_upper_site", [] { return Points{{0, 0}, {10, 0}, {5, 5}, {5, 6}}; }}),
    RowName());

}  // namespace
