// The hash index of the beach line: which slot a search starts from, how it
// follows the line, and how deleted half-edges leave the slots and the pool.
#include <gtest/gtest.h>

#include "VoronoiSweepProbe.h"

namespace {

// Two sites spanning x 0..10: four hash slots of width 2.5.
struct BeachLineFixture : testing::Test {
  VoronoiSweepProbe probe{{{0, 0}, {10, 0}}};
  void SetUp() override {
    ASSERT_TRUE(probe.InitBeachLine());
    ASSERT_EQ(probe.BeachHashSize(), 4);
  }
  HalfEdge* AddHalfEdge(HalfEdge* after) {
    static Site low{0, 0, 0, 0}, high{5, 5, 1, 0};
    Bisector* e = probe.Bisect(&low, &high);
    HalfEdge* he = probe.CreateHalfEdge(e, 0);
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
  HalfEdge* he = AddHalfEdge(probe.LeftEnd());
  probe.Slot(2) = he;
  he->refCount = 1;
  void* freeHead = probe.HalfEdgeFreeHead();
  // A site far left of the bisector x = 5 - y: its boundary is leftEnd.
  Site p{5, -100, 2, 0};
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

}  // namespace
