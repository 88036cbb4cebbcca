// The bucketed circle-event queue: order, ties, bucket clamping, deletion and
// the reference it holds on each vertex.
#include <gtest/gtest.h>


#include "VoronoiSweepProbe.h"

namespace {

// Sites spanning y 0..100.
struct EventQueueFixture : testing::Test {
  VoronoiSweepProbe probe{{{0, 0}, {0, 100}}};
  HalfEdge halfEdges[6]{};
  void SetUp() override { ASSERT_TRUE(probe.InitEventQueue()); }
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

TEST_F(EventQueueFixture, EventsBeyondTheTopShareTheLastBucketInOrder) {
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

TEST(EventQueueTest, QuantileBucketsFollowTheSitesNotTheirRange) {
  // 99 sites in y 0..98 and one far away: the 98 lower ones still spread over
  // most buckets, where equal heights would put them all in the first.
  std::vector<std::pair<float, float>> points;
  for (int i = 0; i < 99; ++i) points.push_back({static_cast<float>(i % 7), static_cast<float>(i)});
  points.push_back({0, 1e9f});
  VoronoiSweepProbe probe{points};
  ASSERT_TRUE(probe.InitEventQueue());
  const int count = probe.EventBucketCount();
  EXPECT_EQ(probe.EventBucket(-1), 0);
  EXPECT_GE(probe.EventBucket(49), count / 3);
  EXPECT_LE(probe.EventBucket(49), 2 * count / 3);
  EXPECT_EQ(probe.EventBucket(2e9f), count - 1);
  int previous = 0;
  for (float y = -2; y < 120; y += 0.25f) {
    const int bucket = probe.EventBucket(y);
    EXPECT_GE(bucket, previous) << y;  // never a higher y in a lower bucket
    previous = bucket;
  }
}

TEST(EventQueueTest, AllSitesOnOneYUseOneBucketForThatY) {
  VoronoiSweepProbe probe{{{0, 5}, {1, 5}, {2, 5}}};
  ASSERT_TRUE(probe.InitEventQueue());
  EXPECT_EQ(probe.EventBucket(4), 0);
  EXPECT_LE(probe.EventBucket(5), probe.EventBucket(6));
}

}  // namespace
