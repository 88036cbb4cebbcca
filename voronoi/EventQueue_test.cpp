// The bucketed circle-event queue: order, ties, bucket clamping, deletion and
// the reference it holds on each vertex.
#include <gtest/gtest.h>

#include <limits>

#include "VoronoiSweepProbe.h"

namespace {

// Sites spanning y 0..100; two sites give 8 buckets of height 12.5.
struct EventQueueFixture : testing::Test {
  VoronoiSweepProbe probe{{{0, 0}, {0, 100}}};
  HalfEdge halfEdges[6]{};
  void SetUp() override {
    ASSERT_TRUE(probe.InitEventQueue());
    ASSERT_EQ(probe.EventBucketCount(), 8);
  }
  HalfEdge* Queue(int index, float x, float y) {
    probe.InsertEvent(&halfEdges[index], probe.NewVertex(x, y), 0.0f);
    return &halfEdges[index];
  }
  HalfEdge* Next() {
    probe.MinEventPoint();
    return probe.ExtractMinEvent();
  }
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
  const HalfEdge* expected[] = {&halfEdges[2], &halfEdges[1], &halfEdges[3], &halfEdges[0], &halfEdges[4]};
  for (const HalfEdge* he : expected) EXPECT_EQ(Next(), he);
  EXPECT_EQ(probe.EventCount(), 0);
}

TEST_F(EventQueueFixture, PriorityIsVertexYPlusOffsetRoundedToFloat) {
  probe.InsertEvent(&halfEdges[0], probe.NewVertex(0, 1), 1e-8f);
  EXPECT_EQ(halfEdges[0].eventY, 1.0f);
  probe.InsertEvent(&halfEdges[1], probe.NewVertex(0, 1), 0.25f);
  EXPECT_EQ(halfEdges[1].eventY, 1.25f);
}

TEST_F(EventQueueFixture, ClampsBucketsToTheTable) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float y;
    int bucket;
  } rows[] = {{0, 0}, {12.4f, 0}, {12.5f, 1}, {99.9f, 7}, {100, 7}, {1e20f, 7},
              {std::numeric_limits<float>::infinity(), 7}, {-0.001f, 0}, {-1e30f, 0}, {nan, 0}};
  for (const auto& row : rows) EXPECT_EQ(probe.EventBucket(row.y), row.bucket) << row.y;
}

TEST_F(EventQueueFixture, EventsBeyondTheTopShareTheLastBucketInOrder) {
  Queue(0, 0, 3e9f);  // quotient beyond the int range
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

TEST_F(EventQueueFixture, DeleteReleasesTheVertexToThePool) {
  HalfEdge* kept = Queue(0, 1, 50);
  HalfEdge* dropped = Queue(1, 2, 50);
  Site* vertex = dropped->vertex;
  EXPECT_EQ(vertex->refCount, 1);
  probe.DeleteEvent(dropped);
  EXPECT_EQ(dropped->vertex, nullptr);
  EXPECT_EQ(vertex->refCount, 0);
  EXPECT_EQ(probe.SiteFreeHead(), vertex);
  EXPECT_EQ(probe.EventCount(), 1);
  EXPECT_EQ(Next(), kept);
}

TEST(EventQueueTest, AllSitesOnOneYUseBucketZeroForThatY) {
  VoronoiSweepProbe probe{{{0, 5}, {1, 5}, {2, 5}}};
  ASSERT_TRUE(probe.InitEventQueue());
  EXPECT_EQ(probe.EventBucket(5), 0);
  EXPECT_EQ(probe.EventBucket(6), probe.EventBucketCount() - 1);
}

}  // namespace
