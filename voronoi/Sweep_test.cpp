// The sweep on small configurations whose diagram is known: counts, doubling of
// edges that never received a vertex, and the coincident and non-finite inputs.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "DiagramCheck.h"
#include "FloatSites.h"
#include "PointMakers.h"
#include "TestRows.h"
#include "VoronoiSweep.h"
#include "VoronoiSweepProbe.h"

// The failure tests ask for blocks no machine has. Under AddressSanitizer such a
// request must come back null, as it does from the plain heap, not end the run.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

// A generator with the tool's default sink.
struct EdgeRun {
  VoronoiSweep sweep;
  EdgeSink edges;
  bool Generate(const float* xs, const float* ys, int32_t count, float minX, float maxX, float minY, float maxY) {
    return sweep.Generate(xs, ys, count, minX, maxX, minY, maxY, edges);
  }
  int32_t MergedSiteCount() const { return sweep.MergedSiteCount(); }
};

SegmentList ReadSegments(EdgeRun& run) { return ReadSegments(run.edges); }

struct SmallCase {
  const char* name;
  std::vector<float> xs, ys;
  size_t segmentCount;
};

class SweepTest : public testing::TestWithParam<SmallCase> {};

TEST_P(SweepTest, GivesTheKnownDiagram) {
  const SmallCase& c = GetParam();
  const float rect[4] = {-10, 10, -10, 10};
  EdgeRun sweep;
  ASSERT_TRUE(sweep.Generate(c.xs.data(), c.ys.data(), static_cast<int32_t>(c.xs.size()), rect[0], rect[1],
                             rect[2], rect[3]));
  const SegmentList segments = ReadSegments(sweep);
  EXPECT_EQ(segments.size(), c.segmentCount);
  if (c.xs.size() > 1) {
    EXPECT_EQ(CheckDiagram(c.xs, c.ys, rect, segments, 1e-6), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SweepTest,
    testing::Values(
        SmallCase{"no_site", {}, {}, 0},
        SmallCase{"one_site", {1}, {1}, 0},
        // One bisector, no vertex: both its half-edges are clipped at the end.
        SmallCase{"two_sites_clipped_twice", {0, 2}, {0, 1}, 2},
        SmallCase{"horizontal_line", {-3, 0, 1, 4}, {2, 2, 2, 2}, 6},
        SmallCase{"vertical_line", {5, 5, 5}, {-4, 0, 6}, 4},
        SmallCase{"triangle", {-2, 2, 0}, {0, 0, 3}, 3},
        // Two events at one point: the diagonal bisector gets both ends there.
        SmallCase{"square_corners", {-1, 1, -1, 1}, {-1, -1, 1, 1}, 5},
        // The fourth site lies at the top of the first circle event: the event goes first.
        SmallCase{"site_at_event_point", {-1, 1, 0, 0}, {0, 0, -1, 1}, 5},
        SmallCase{"equal_y_sites", {-4, 4, 0, 0}, {0, 0, 0, 5}, 5}),
    RowName());

// An n x n grid's cells are squares: 2n(n - 1) sides, and where four cells meet,
// at (n - 1)^2 corners, the sweep finds two vertices joined by an edge of length
// 0. So (n - 1)(3n - 1) edges, exactly.
class GridTest : public testing::TestWithParam<int> {};

TEST_P(GridTest, GivesExactlyItsEdges) {
  const int n = GetParam();
  FloatSites sites = DistinctFloatSites(GridPoints(n, n, 1));
  sites.Widen(0.5f, 0.5f);
  EdgeRun sweep;
  ASSERT_TRUE(sweep.Generate(sites.xs.data(), sites.ys.data(), static_cast<int32_t>(sites.xs.size()),
                             sites.rect[0], sites.rect[1], sites.rect[2], sites.rect[3]));
  const SegmentList segments = ReadSegments(sweep);
  EXPECT_EQ(segments.size(), static_cast<size_t>((n - 1) * (3 * n - 1)));
  EXPECT_EQ(CheckDiagram(sites.xs, sites.ys, sites.rect, segments, 1e-6), "");
}

INSTANTIATE_TEST_SUITE_P(Sides, GridTest, testing::Values(2, 3, 6, 20, 100),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "x" + std::to_string(info.param);
                         });

// A row of sites of one y ends where the next y starts or the sites end,
// found by galloping: rows of every length around the powers of two, from
// every site of theirs.
TEST(SweepTest, RowsOfOneYEndWhereTheNextYStarts) {
  for (int length = 1; length <= 70; ++length) {
    std::vector<Site> sites;
    for (int k = 0; k < 3; ++k) sites.push_back(Site{{static_cast<float>(k), 0, k}, 0});
    for (int k = 0; k < length; ++k) sites.push_back(Site{{static_cast<float>(k), 1, k}, 0});
    for (int tail = 0; tail <= 1; ++tail) {
      if (tail) sites.push_back(Site{{0, 2, 0}, 0});
      const Site* end = sites.data() + sites.size();
      for (int k = 0; k < length; ++k) {
        EXPECT_EQ(VoronoiSweepProbe::RowEnd(&sites[3 + k], end) - sites.data(), 3 + length)
            << "row of " << length << " from its site " << k << (tail ? ", a site beyond" : "");
      }
      EXPECT_EQ(VoronoiSweepProbe::RowEnd(sites.data(), end) - sites.data(), 3);
    }
  }
}

TEST(SweepTest, EqualYSitesAreTakenInAscendingX) {
  // Reversed input order gives the same bits.
  const std::vector<float> xs{3, 1, 2}, ys{0, 0, 0}, rxs{2, 1, 3}, rys{0, 0, 0};
  EdgeRun forward, reversed;
  ASSERT_TRUE(forward.Generate(xs.data(), ys.data(), 3, -5, 5, -5, 5));
  ASSERT_TRUE(reversed.Generate(rxs.data(), rys.data(), 3, -5, 5, -5, 5));
  EXPECT_EQ(ReadSegments(forward), ReadSegments(reversed));
}

TEST(SweepTest, MergesCoincidentSitesAndCountsThem) {
  const std::vector<float> xs{0, 2, 0, 0, 2, 1}, ys{0, 0, 0, 0, 0, 3};
  EdgeRun merged, distinct;
  ASSERT_TRUE(merged.Generate(xs.data(), ys.data(), 6, -5, 5, -5, 5));
  EXPECT_EQ(merged.MergedSiteCount(), 3);
  const std::vector<float> dxs{0, 2, 1}, dys{0, 0, 3};
  ASSERT_TRUE(distinct.Generate(dxs.data(), dys.data(), 3, -5, 5, -5, 5));
  EXPECT_EQ(distinct.MergedSiteCount(), 0);
  EXPECT_EQ(ReadSegments(merged), ReadSegments(distinct));
}

TEST(SweepTest, IgnoresNonFiniteSites) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> xs{0, nan, 2, inf, 1, 7}, ys{0, 1, 0, 1, 3, -inf};
  EdgeRun withBad, clean;
  ASSERT_TRUE(withBad.Generate(xs.data(), ys.data(), 6, -5, 5, -5, 5));
  const std::vector<float> cxs{0, 2, 1}, cys{0, 0, 3};
  ASSERT_TRUE(clean.Generate(cxs.data(), cys.data(), 3, -5, 5, -5, 5));
  EXPECT_EQ(ReadSegments(withBad), ReadSegments(clean));
  EXPECT_EQ(withBad.MergedSiteCount(), 0);
}

TEST(SweepTest, ReversedLimitsGiveTheSameRectangle) {
  const std::vector<float> xs{0, 2, 1}, ys{0, 0, 3};
  EdgeRun ordered, reversed;
  ASSERT_TRUE(ordered.Generate(xs.data(), ys.data(), 3, -5, 6, -4, 7));
  ASSERT_TRUE(reversed.Generate(xs.data(), ys.data(), 3, 6, -5, 7, -4));
  EXPECT_EQ(ReadSegments(ordered), ReadSegments(reversed));
}

TEST(SweepTest, SecondGenerateReplacesTheFirstResult) {
  const std::vector<float> a{0, 2, 1}, b{0, 0, 3}, c{0, 1}, d{0, 1};
  EdgeRun reused, fresh;
  ASSERT_TRUE(reused.Generate(a.data(), b.data(), 3, -5, 5, -5, 5));
  ASSERT_TRUE(reused.Generate(c.data(), d.data(), 2, -5, 5, -5, 5));
  ASSERT_TRUE(fresh.Generate(c.data(), d.data(), 2, -5, 5, -5, 5));
  EXPECT_EQ(ReadSegments(reused), ReadSegments(fresh));
}

// Some 60000 edges: many result blocks, each read back to front.
TEST(SweepTest, EdgeLinesAreTheEdgesWithoutTheirSites) {
  const FloatSites sites = DistinctFloatSites(UniformPoints(20000, {0, 0, 1000, 1000}, 16));
  const auto count = static_cast<int32_t>(sites.xs.size());
  VoronoiSweep sweep;
  EdgeSink edges(EdgeSink::Sites::Kept), lines(EdgeSink::Sites::Dropped);
  ASSERT_TRUE(sweep.Generate(sites.xs.data(), sites.ys.data(), count, -10, 1010, -10, 1010, edges));
  ASSERT_TRUE(sweep.Generate(sites.xs.data(), sites.ys.data(), count, -10, 1010, -10, 1010, lines));
  edges.ResetIterator();
  lines.ResetIterator();
  Edge edge, line;
  int32_t read = 0;
  while (edges.NextEdge(edge)) {
    ASSERT_TRUE(lines.NextEdge(line)) << "after " << read << " edges";
    EXPECT_TRUE(edge.x1 == line.x1 && edge.y1 == line.y1 && edge.x2 == line.x2 && edge.y2 == line.y2)
        << "edge " << read;
    EXPECT_TRUE(edge.left >= 0 && line.left == -1 && line.right == -1) << "edge " << read;
    ++read;
  }
  EXPECT_FALSE(lines.NextEdge(line));
  EXPECT_GT(read, 3 * 4096);  // blocks of 4096, 8192, ... segments
}

TEST(NodePoolTest, SweepFailsWhenItsTablesCannotBeHad) {
  VoronoiSweepProbe probe{{{0, 0}, {1, 1}, {2, 0}}};
  // An event heap of 2^31 entries: far beyond this machine, within int range.
  probe.SetSqrtSiteCount(std::numeric_limits<int32_t>::max() / 4);
  EXPECT_FALSE(probe.Sweep());
}

}  // namespace
