// The edge sink: clipping one bisector to the rectangle, and the result list it
// feeds.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "DiagramCheck.h"
#include "EdgeSink.h"
#include "TestRows.h"
#include "VoronoiSweep.h"

namespace {

using Segments = SegmentList;

// A sink begun on the rectangle min x, max x, min y, max y, unscaled.
void BeginOn(EdgeSink& sink, float minX, float maxX, float minY, float maxY) {
  sink.Begin(SweepFrame{minX, maxX, minY, maxY, 0, minX, maxX, minY, maxY, 2});
}

const SweepPoint s0{0, 0, 0}, s1{1, 1, 1};

FinishedBisector Open(float a, float b, float c) { return FinishedBisector{a, b, c, {&s0, &s1}, {nullptr, nullptr}, false}; }

struct ClipRow {
  const char* name;
  float a, b, c;
  bool hasLower, hasUpper;  // the end bounding the segment from below/left, from above/right
  float lower, upper;       // that end's coordinate along the clipping axis
  Segments expected;
};

class ClipTest : public testing::TestWithParam<ClipRow> {};

// Rectangle x 0..10, y 0..20.
TEST_P(ClipTest, ClipsToTheRectangle) {
  const ClipRow& row = GetParam();
  EdgeSink sink;
  BeginOn(sink, 0, 10, 0, 20);
  const SweepPoint lowerEnd{row.lower, row.lower, 0}, upperEnd{row.upper, row.upper, 1};
  FinishedBisector e = Open(row.a, row.b, row.c);
  // For a == 1 and b >= 0 the first end is end[1]; otherwise end[0].
  const int lowerSlot = (row.a == 1 && row.b >= 0) ? 1 : 0;
  if (row.hasLower) e.end[lowerSlot] = &lowerEnd;
  if (row.hasUpper) e.end[1 - lowerSlot] = &upperEnd;
  sink.Bisector(e);
  EXPECT_EQ(ReadSegments(sink), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ClipTest,
    testing::Values(
        ClipRow{"open_steep_line_spans_y", 1, 0.25f, 6, false, false, 0, 0, {{6, 0, 1, 20}}},
        ClipRow{"open_flat_line_spans_x", -0.5f, 1, 12, false, false, 0, 0, {{0, 12, 10, 17}}},
        ClipRow{"vertical_line_outside", 1, 0, 11, false, false, 0, 0, {}},
        ClipRow{"vertical_line_inside_with_ends", 1, 0, 4, true, true, 3, 7, {{4, 3, 4, 7}}},
        ClipRow{"steep_edge_wholly_below", 1, 0, 4, true, true, -9, -2, {{4, 0, 4, 0}}},
        ClipRow{"flat_edge_wholly_right", 0, 1, 4, true, true, 12, 15, {{10, 4, 10, 4}}},
        ClipRow{"steep_line_wholly_left", 1, 0.1f, -5, false, false, 0, 0, {}},
        ClipRow{"flat_line_wholly_above", 0.1f, 1, 30, false, false, 0, 0, {}},
        // x = 15 - y leaves through the right side at y = 5 and the top at x = -5 -> left at y = 15.
        ClipRow{"diagonal_crosses_two_sides", 1, 1, 15, false, false, 0, 0, {{10, 5, 0, 15}}},
        // Negative b: the first end is end[0]; y values come from the ends.
        ClipRow{"negative_slope_uses_endpoint_zero", 1, -0.5f, 2, true, true, 4, 8, {{4, 4, 6, 8}}}),
    RowName());

TEST(ClipTest, ClampedCoordinatesAreTheRectangleExactly) {
  EdgeSink sink;
  BeginOn(sink, -1.1f, 2.3f, -0.7f, 3.9f);
  sink.Bisector(Open(0.3f, 1, 0.7f));   // crosses left to right
  sink.Bisector(Open(1, -0.3f, 0.7f));  // crosses bottom to top
  const Segments got = ReadSegments(sink);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0][1], -0.7f);
  EXPECT_EQ(got[0][3], 3.9f);
  EXPECT_EQ(got[1][0], -1.1f);
  EXPECT_EQ(got[1][2], 2.3f);
}

TEST(ResultListTest, ReadsNewestFirstAndRestartsOnReset) {
  EdgeSink sink;
  BeginOn(sink, -10, 10, -10, 10);
  sink.Bisector(Open(1, 0, 1));
  sink.Bisector(Open(1, 0, 2));
  const Segments once = ReadSegments(sink);
  ASSERT_EQ(once.size(), 2u);
  EXPECT_EQ(once[0][0], 2);
  EXPECT_EQ(once[1][0], 1);
  Edge untouched{42, 42, 42, 42, 7, 7};
  EXPECT_FALSE(sink.NextEdge(untouched));  // stays exhausted
  EXPECT_EQ(untouched.x1, 42);
  EXPECT_EQ(ReadSegments(sink), once);
}

TEST(ResultListTest, NewGenerateWithoutResetYieldsNothing) {
  VoronoiSweep sweep;
  EdgeSink edges;
  const float xs[] = {0, 1}, ys[] = {0, 0};
  ASSERT_TRUE(sweep.Generate(xs, ys, 2, -5, 5, -5, 5, edges));
  edges.ResetIterator();
  ASSERT_TRUE(sweep.Generate(xs, ys, 2, -5, 5, -5, 5, edges));
  Edge edge;
  EXPECT_FALSE(edges.NextEdge(edge));
}

}  // namespace
