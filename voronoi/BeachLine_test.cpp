// The hash index of the beach line: which slot a search starts from, how it
// follows the line, and how deleted half-edges leave the slots.
#include <gtest/gtest.h>

#include <functional>

#include "PointMakers.h"
#include "TestRows.h"
#include "VoronoiSweepProbe.h"

namespace {

// Two sites spanning x 0..10: four hash slots of width 2.5.
struct BeachLineFixture : testing::Test {
  VoronoiSweepProbe probe{{{0, 0}, {10, 0}}};
  void SetUp() override {
    ASSERT_TRUE(probe.InitBeachLine());
    ASSERT_EQ(probe.BeachHashSize(), 4);
  }
  HalfEdge* AddHalfEdge(HalfEdge* after, int side = 0) {
    static Site low{0, 0, 0, 0}, high{5, 5, 1, 0};
    Bisector* e = probe.Bisect(&low, &high);
    HalfEdge* he = probe.CreateHalfEdge(e, side);
    probe.InsertHalfEdge(after, he);
    return he;
  }
};

TEST_F(BeachLineFixture, FirstSearchFindsTheLeftSentinelAndRemembersIt) {
  Site p{5, 1, 2, 0};  // slot 2, nearer to the right end: the outward search still ends left
  EXPECT_EQ(probe.FindLeftBoundary(&p), probe.LeftEnd());
  EXPECT_EQ(probe.Slot(2), probe.LeftEnd());
}

TEST_F(BeachLineFixture, EndSlotsAreNeverWritten) {
  Site atRight{10, 1, 2, 0};
  EXPECT_EQ(probe.FindLeftBoundary(&atRight), probe.LeftEnd());
  EXPECT_EQ(probe.Slot(3), probe.RightEnd());
}

// Two slots hold a half-edge when it leaves the line: each drops it when read.
TEST_F(BeachLineFixture, DeletedHalfEdgeLeavesEverySlotThatIsRead) {
  HalfEdge* he = AddHalfEdge(probe.LeftEnd());
  probe.Slot(1) = he;
  probe.Slot(2) = he;
  he->refCount = 2;  // as the searches that stored it would have counted
  probe.DeleteHalfEdge(he);
  EXPECT_EQ(probe.LeftEnd()->right, probe.RightEnd());
  EXPECT_EQ(probe.RightEnd()->left, probe.LeftEnd());
  for (int slot : {1, 2}) {
    EXPECT_EQ(probe.HashSlot(slot), nullptr) << "slot " << slot;
    EXPECT_EQ(probe.Slot(slot), nullptr) << "slot " << slot;
  }
  EXPECT_EQ(probe.HashSlot(-1), nullptr);
  EXPECT_EQ(probe.HashSlot(4), nullptr);
}

// A search that stores its answer over a live half-edge: the line keeps it.
TEST_F(BeachLineFixture, OverwritingALiveHalfEdgeKeepsItOnTheLine) {
  HalfEdge* he = AddHalfEdge(probe.LeftEnd(), 1);
  probe.Slot(2) = he;
  he->refCount = 1;
  // Right above the upper site (5, 5) a site falls inside that site's arc, left
  // of the breakpoint on the arc's right: its boundary is leftEnd.
  Site p{5, 6, 2, 0};
  ASSERT_EQ(probe.FindLeftBoundary(&p), probe.LeftEnd());
  EXPECT_EQ(probe.Slot(2), probe.LeftEnd());
  // Given back to the pool, its first word would link the free nodes.
  EXPECT_EQ(he->left, probe.LeftEnd());
  EXPECT_EQ(probe.LeftEnd()->right, he);
  EXPECT_EQ(he->right, probe.RightEnd());
}

TEST(BeachLineTest, AllSitesOnOneXStartAtTheLeftEnd) {
  VoronoiSweepProbe probe{{{3, 0}, {3, 1}, {3, 2}}};
  ASSERT_TRUE(probe.InitBeachLine());
  Site p{3, 5, 3, 0};
  EXPECT_EQ(probe.FindLeftBoundary(&p), probe.LeftEnd());
  for (int slot = 1; slot < probe.BeachHashSize() - 1; ++slot) EXPECT_EQ(probe.Slot(slot), nullptr);
}

// Searches the hash cannot guide start from the quantile index; every one of
// them must end at the half-edge the walk from the hash's own start finds.
struct SearchCase {
  const char* name;
  std::function<Points()> points;
  bool degenerate;  // the hash leads to a sentinel for most sites
};

class QuantileSearchTest : public testing::TestWithParam<SearchCase> {};

TEST_P(QuantileSearchTest, FindsTheSameHalfEdgeAsTheWalkFromTheHashStart) {
  const SearchCase& c = GetParam();
  std::vector<float> xs, ys;
  for (const Point& p : c.points()) {
    xs.push_back(static_cast<float>(p[0]));
    ys.push_back(static_cast<float>(p[1]));
  }
  VoronoiSweepProbe probe;
  probe.CheckSearches();
  ASSERT_TRUE(probe.sweep.Generate(xs.data(), ys.data(), static_cast<int32_t>(xs.size()), -1e4f, 1e4f, -1e4f,
                                   1e4f));
  EXPECT_EQ(probe.SearchDifferences(), 0);
  if (c.degenerate) EXPECT_GT(probe.QuantileSearches(), static_cast<int64_t>(xs.size()) / 2);
  else EXPECT_GT(probe.QuantileSearches(), 0);
}

constexpr int Count = 20000;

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
        SearchCase{"uniform", [] { return UniformPoints(Count, {0, 0, 1000, 1000}, 11); }, false},
        SearchCase{"vertical_line", [] { return LinePoints(Count, {5, 0}, {0, 0.25}); }, true},
        SearchCase{"vertical_line_shuffled_jitter", [] { return UniformPoints(Count, {5, 0, 0, 1000}, 11); }, true},
        SearchCase{"cluster_and_far_outlier",
                   [] { return WithOutlier({9000, 9000}, ClusteredPoints(Count - 1, 1, {0, 0, 0, 0}, 1, 11)); },
                   true},
        SearchCase{"cluster_and_outlier_on_the_left",
                   [] { return WithOutlier({-9000, 0}, ClusteredPoints(Count - 1, 1, {0, 0, 0, 0}, 1, 11)); },
                   true},
        // A row flat to 1e-5 of its length: the float side test was not monotone
        // along it, so the walk from another start ended elsewhere.
        SearchCase{"flat_row_and_far_outlier", [] { return WithOutlier({9000, 0}, FlatRow(1000, 0.01)); }, false},
        SearchCase{"grid_in_one_slice", [] { return WithOutlier({9000, 0}, GridPoints(100, 200, 1)); }, false}),
    RowName());

}  // namespace
