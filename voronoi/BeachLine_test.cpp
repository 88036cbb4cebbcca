// The hash index of the beach line: which slot a search starts from, how it
// follows the line, and how deleted half-edges leave the slots and the pool.
#include <gtest/gtest.h>

#include <functional>
#include <random>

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
  EXPECT_EQ(probe.LeftEnd()->refCount, 1);
}

TEST_F(BeachLineFixture, EndSlotsAreNeverWritten) {
  Site atRight{10, 1, 2, 0};
  EXPECT_EQ(probe.FindLeftBoundary(&atRight), probe.LeftEnd());
  EXPECT_EQ(probe.Slot(3), probe.RightEnd());
  EXPECT_EQ(probe.LeftEnd()->refCount, 0);
}

TEST_F(BeachLineFixture, DeletedHalfEdgeLeavesASlotWhenItIsRead) {
  HalfEdge* he = AddHalfEdge(probe.LeftEnd());
  probe.Slot(1) = he;
  probe.Slot(2) = he;
  he->refCount = 2;
  probe.DeleteHalfEdge(he);
  EXPECT_EQ(probe.LeftEnd()->right, probe.RightEnd());
  EXPECT_EQ(he->left, probe.LeftEnd());  // keeps its former neighbours
  EXPECT_EQ(he->right, probe.RightEnd());

  EXPECT_EQ(probe.HashSlot(1), nullptr);
  EXPECT_EQ(probe.Slot(1), nullptr);
  EXPECT_EQ(he->refCount, 1);
  EXPECT_NE(probe.HalfEdgeFreeHead(), he);  // still held by slot 2

  EXPECT_EQ(probe.HashSlot(2), nullptr);
  EXPECT_EQ(he->refCount, 0);
  EXPECT_EQ(probe.HalfEdgeFreeHead(), he);  // back in the pool with its last slot
  EXPECT_EQ(probe.HashSlot(-1), nullptr);
  EXPECT_EQ(probe.HashSlot(4), nullptr);
}

TEST_F(BeachLineFixture, OverwritingALiveHalfEdgeOnlyLowersItsCount) {
  HalfEdge* he = AddHalfEdge(probe.LeftEnd(), 1);
  probe.Slot(2) = he;
  he->refCount = 1;
  void* freeHead = probe.HalfEdgeFreeHead();
  // Right above the upper site (5, 5) a site falls inside that site's arc, left
  // of the breakpoint on the arc's right: its boundary is leftEnd.
  Site p{5, 6, 2, 0};
  ASSERT_EQ(probe.FindLeftBoundary(&p), probe.LeftEnd());
  EXPECT_EQ(he->refCount, 0);
  EXPECT_EQ(probe.HalfEdgeFreeHead(), freeHead);
  EXPECT_EQ(probe.Slot(2), probe.LeftEnd());
}

TEST_F(BeachLineFixture, StoringTheSameHalfEdgeKeepsItsCount) {
  Site p{5, 1, 2, 0};
  probe.FindLeftBoundary(&p);
  probe.FindLeftBoundary(&p);
  EXPECT_EQ(probe.LeftEnd()->refCount, 1);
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
  std::function<std::pair<float, float>(std::mt19937&, int)> point;
  bool degenerate;  // the hash leads to a sentinel for most sites
};

class QuantileSearchTest : public testing::TestWithParam<SearchCase> {};

TEST_P(QuantileSearchTest, FindsTheSameHalfEdgeAsTheWalkFromTheHashStart) {
  const SearchCase& c = GetParam();
  std::mt19937 random(11);
  std::vector<float> xs, ys;
  for (int i = 0; i < 20000; ++i) {
    const auto p = c.point(random, i);
    xs.push_back(p.first);
    ys.push_back(p.second);
  }
  VoronoiSweepProbe probe;
  probe.CheckSearches();
  ASSERT_TRUE(probe.sweep.Generate(xs.data(), ys.data(), static_cast<int32_t>(xs.size()), -1e4f, 1e4f, -1e4f,
                                   1e4f));
  EXPECT_EQ(probe.SearchDifferences(), 0);
  if (c.degenerate) EXPECT_GT(probe.QuantileSearches(), static_cast<int64_t>(xs.size()) / 2);
  else EXPECT_GT(probe.QuantileSearches(), 0);
}

std::uniform_real_distribution<float> Unit(0, 1);
std::normal_distribution<float> Gauss(0, 1);

INSTANTIATE_TEST_SUITE_P(
    Inputs, QuantileSearchTest,
    testing::Values(
        SearchCase{"uniform", [](std::mt19937& r, int) { return std::make_pair(Unit(r) * 1000, Unit(r) * 1000); },
                   false},
        SearchCase{"vertical_line", [](std::mt19937&, int i) { return std::make_pair(5.0f, i * 0.25f); }, true},
        SearchCase{"vertical_line_shuffled_jitter",
                   [](std::mt19937& r, int) { return std::make_pair(5.0f, Unit(r) * 1000); }, true},
        SearchCase{"cluster_and_far_outlier",
                   [](std::mt19937& r, int i) {
                     return i == 0 ? std::make_pair(9000.0f, 9000.0f) : std::make_pair(Gauss(r), Gauss(r));
                   },
                   true},
        SearchCase{"cluster_and_outlier_on_the_left",
                   [](std::mt19937& r, int i) {
                     return i == 0 ? std::make_pair(-9000.0f, 0.0f) : std::make_pair(Gauss(r), Gauss(r));
                   },
                   true},
        // A row flat to 1e-5 of its length: the float side test was not monotone
        // along it, so the walk from another start ended elsewhere.
        SearchCase{"flat_row_and_far_outlier",
                   [](std::mt19937& r, int i) {
                     return i == 0 ? std::make_pair(9000.0f, 0.0f) : std::make_pair(Unit(r) * 1000, Gauss(r) * 0.01f);
                   },
                   false},
        SearchCase{"grid_in_one_slice",
                   [](std::mt19937&, int i) {
                     return i == 0 ? std::make_pair(9000.0f, 0.0f)
                                   : std::make_pair(static_cast<float>(i % 100), static_cast<float>(i / 100));
                   },
                   false}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

}  // namespace
