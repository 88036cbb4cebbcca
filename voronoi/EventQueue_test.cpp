// The circle-event queue: order, ties, deletion and growth.
#include <gtest/gtest.h>

#include <vector>

#include "VoronoiSweepProbe.h"

namespace {

// Sites spanning y 0..100.
struct EventQueueFixture : testing::Test {
  VoronoiSweepProbe probe{{{0, 0}, {0, 100}}};
  // The queue stores pointers to these, so they have to stay in place while queued; tests compare
  // them by address.
  HalfEdge halfEdges[6]{};
  void SetUp() override { ASSERT_TRUE(probe.InitEventQueue()); }
  // Gives the vertex's own y as the priority, so MinEventPoint can be compared with the
  // coordinates passed here.
  HalfEdge* Queue(int index, float x, float y) {
    probe.InsertEvent(&halfEdges[index], probe.NewVertex(x, y), y);
    return &halfEdges[index];
  }
  HalfEdge* Next() { return probe.ExtractMinEvent(); }
};

TEST_F(EventQueueFixture, TakesEventsByYThenXNewestFirstAmongEquals) {
  Queue(0, 5, 40);
  Queue(1, 3, 40);
  Queue(2, 9, 10);
  Queue(3, 5, 40);  // equal to entry 0 in y and x: goes first
  Queue(4, 1, 41);
  EXPECT_EQ(probe.EventCount(), 5);
  const EventPoint first = probe.MinEventPoint();
  EXPECT_EQ(first.x, 9);
  EXPECT_EQ(first.y, 10);
  // y decides first: 10, then the three at 40, then 41, although entry 4 has the smallest x.
  // Within y 40, x 3 precedes x 5, and of the two at x 5 entry 3 was queued later.
  const HalfEdge* expected[] = {&halfEdges[2], &halfEdges[1], &halfEdges[3], &halfEdges[0], &halfEdges[4]};
  for (const HalfEdge* he : expected) EXPECT_EQ(Next(), he);
  EXPECT_EQ(probe.EventCount(), 0);
}

TEST_F(EventQueueFixture, EventsFarAboveTheSitesComeLast) {
  Queue(0, 0, 3e30f);
  Queue(1, 0, 99);
  Queue(2, 0, 200);
  EXPECT_EQ(Next(), &halfEdges[1]);
  EXPECT_EQ(Next(), &halfEdges[2]);
  EXPECT_EQ(Next(), &halfEdges[0]);
}

TEST_F(EventQueueFixture, DeleteWithoutAnEventChangesNothing) {
  Queue(0, 1, 50);
  probe.DeleteEvent(&halfEdges[1]);
  EXPECT_EQ(probe.EventCount(), 1);
  EXPECT_EQ(Next(), &halfEdges[0]);
}

TEST_F(EventQueueFixture, DeletedEventIsNeverTaken) {
  HalfEdge* kept = Queue(0, 1, 50);
  // At y 40 this would come out before kept, so a failed deletion shows in the last check.
  HalfEdge* dropped = Queue(1, 2, 40);
  probe.DeleteEvent(dropped);
  EXPECT_EQ(probe.EventCount(), 1);
  probe.DeleteEvent(dropped);  // a second time: nothing left to delete
  EXPECT_EQ(probe.EventCount(), 1);
  EXPECT_EQ(Next(), kept);
}

TEST(EventQueueTest, ManyEventsAtOneHeightComeOutInOrder) {
  // A row of a grid: its events wait at nearly one y, in any insertion order.
  VoronoiSweepProbe probe{{{0, 0}, {0, 100}}};
  ASSERT_TRUE(probe.InitEventQueue());
  // Sized once up front, because growing the vector would move half-edges the queue points to.
  std::vector<HalfEdge> halfEdges(3000);
  for (size_t i = 0; i < halfEdges.size(); ++i) {
    // 7919 shares no factor with 1000, so each run of 1000 insertions visits every x from 0 to 999
    // once, in scattered order.
    const float x = static_cast<float>((i * 7919) % 1000);
    const float y = 50.0f + static_cast<float>(i % 3) * 1e-5f;
    probe.InsertEvent(&halfEdges[i], probe.NewVertex(x, y), y);
  }
  // Removes 1500 entries from wherever they sit in the heap, so holes get filled in the middle as
  // well as at the ends.
  for (size_t i = 0; i < halfEdges.size(); i += 2) probe.DeleteEvent(&halfEdges[i]);
  // Lies below every queued y, so the first event passes the comparison.
  EventPoint previous{-1, 0};
  int taken = 0;
  while (probe.EventCount() > 0) {
    const EventPoint point = probe.MinEventPoint();
    EXPECT_TRUE(point.y > previous.y || (point.y == previous.y && point.x >= previous.x))
        << point.x << ", " << point.y << " after " << previous.x << ", " << previous.y;
    previous = point;
    probe.ExtractMinEvent();
    ++taken;
  }
  EXPECT_EQ(taken, 1500);
}

}  // namespace
