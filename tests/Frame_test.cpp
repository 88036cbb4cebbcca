// The local frame seen from outside: points far from the origin keep their
// distinct places, and near the origin the output is the plain float computation
// to the bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "PointMakers.h"
#include "ShapeFixtures.h"
#include "ToolRun.h"
#include "EdgeSink.h"
#include "VoronoiSweep.h"

namespace {

std::string GotLine(const Segment& s) {
  char line[128];
  std::snprintf(line, sizeof line, "GOT Line (%12.3f, %12.3f) \t--> (%12.3f, %12.3f)\n", s[0],
                s[1], s[2], s[3]);
  return line;
}

// Points half a metre across at projected coordinates in the millions, two of
// them a centimetre apart: as plain floats (spacing 0.5 m at 4.5e6) they would
// collapse into a handful of sites.
TEST(Frame, CentimetresApartFarFromOriginStayDistinct) {
  const unsigned seed = 11;
  Points points = UniformPoints(40, {500000, 4500000, 0.5, 0.5}, seed);
  points.push_back({500000.20, 4500000.25});
  points.push_back({500000.21, 4500000.25});
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", points);
  const ProgramResult result = RunTool({"-debug", "-i", "in.shp", "-o", "out.shp"}, scratch.Work());
  ASSERT_EQ(result.err, "") << "seed " << seed;
  ASSERT_EQ(result.status, 0);

  const EdgeSet set = ReadEdgeSet(scratch.Work() / "out");
  ASSERT_GT(set.segments.size(), points.size());
  const auto [minX, minY, maxX, maxY] = BoundsOf(points);
  std::string gotLines;
  for (const Segment& s : set.segments) {
    gotLines += GotLine(s);
    for (int end = 0; end < 2; ++end) {
      EXPECT_GE(s[2 * end], minX - 1e-6);
      EXPECT_LE(s[2 * end], maxX + 1e-6);
      EXPECT_GE(s[2 * end + 1], minY - 1e-6);
      EXPECT_LE(s[2 * end + 1], maxY + 1e-6);
    }
    // Every point of a Voronoi edge is equally far from its two nearest sites.
    // A segment of length 0 is an edge outside the rectangle pressed onto its side.
    if (s[0] == s[2] && s[1] == s[3]) continue;
    const double mx = (s[0] + s[2]) / 2;
    const double my = (s[1] + s[3]) / 2;
    std::vector<double> distances;
    for (const auto& p : points) distances.push_back(std::hypot(p[0] - mx, p[1] - my));
    std::partial_sort(distances.begin(), distances.begin() + 2, distances.end());
    EXPECT_NEAR(distances[0], distances[1], 1e-6) << "edge " << Describe({s});
  }
  // The debug lines show the edges in the input's coordinates, as written.
  const size_t separator = result.out.find("-------------------------------\n");
  ASSERT_NE(separator, std::string::npos);
  EXPECT_EQ(result.out.substr(separator + 32), gotLines);
}

// A header covering a whole UTM zone around points in one square kilometre: the
// frame comes from the points, so every edge between them is the same, to the
// bit, as with a header that fits them; only the edges running out to the
// rectangle differ.
TEST(Frame, StaleHeaderCostsNoPrecision) {
  const Points points = UniformPoints(300, {500000, 4500000, 1000, 1000}, 3);
  const Bounds bounds = BoundsOf(points);
  const auto interiorEdges = [&](bool staleHeader) {
    ScratchDir scratch;
    WritePoints(scratch.Work() / "in", points);
    if (staleHeader) SetHeaderBounds(scratch.Work() / "in", 166000, 0, 834000, 9300000);
    const ProgramResult result = RunTool({"-i", "in.shp", "-o", "out.shp"}, scratch.Work());
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    // Clear of the points' bounds, which are the fitting header's sides, by more
    // than those sides' float rounding.
    const double inset = 1e-3;
    std::vector<Segment> inside;
    for (const Segment& s : ReadEdgeSet(scratch.Work() / "out").segments) {
      if (std::min(s[0], s[2]) > bounds.minX + inset && std::max(s[0], s[2]) < bounds.maxX - inset &&
          std::min(s[1], s[3]) > bounds.minY + inset && std::max(s[1], s[3]) < bounds.maxY - inset) {
        inside.push_back(s);
      }
    }
    return Unordered(inside);
  };
  const std::vector<Segment> fitting = interiorEdges(false);
  const std::vector<Segment> stale = interiorEdges(true);
  ASSERT_GT(fitting.size(), 600u);
  EXPECT_EQ(stale.size(), fitting.size());
  EXPECT_TRUE(stale == fitting);
}

std::vector<unsigned char> Bytes(const std::vector<Segment>& segments) {
  std::vector<unsigned char> bytes(segments.size() * sizeof(Segment));
  if (!segments.empty()) std::memcpy(bytes.data(), segments.data(), bytes.size());
  return bytes;
}

// Bounds around the origin keep the plain frame: the written edges are the
// generator's own floats for the points rounded to floats and the rectangle of
// the header bounds widened by the float margin, in the generator's order, to
// the bit (the sign of a zero included).
TEST(Frame, PlainFrameIsBitIdenticalToTheFloatComputation) {
  const unsigned seed = 5;
  const Points points = UniformPoints(60, {-30, -20, 100, 50}, seed);
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", points);
  const ProgramResult result =
      RunTool({"-sf", "10", "-i", "in.shp", "-o", "out.shp"}, scratch.Work());
  ASSERT_EQ(result.err, "");
  ASSERT_EQ(result.status, 0);
  const EdgeSet set = ReadEdgeSet(scratch.Work() / "out");

  std::vector<float> xs, ys;
  for (const Point& p : points) {
    xs.push_back(static_cast<float>(p[0]));
    ys.push_back(static_cast<float>(p[1]));
  }
  const Bounds clip = WidenedBounds(BoundsOf(points), 10);
  VoronoiSweep generator;
  EdgeSink edges;
  ASSERT_TRUE(generator.Generate(xs.data(), ys.data(), static_cast<int32_t>(xs.size()),
                                 static_cast<float>(clip.minX), static_cast<float>(clip.maxX),
                                 static_cast<float>(clip.minY), static_cast<float>(clip.maxY), edges));
  edges.ResetIterator();
  std::vector<Segment> expected;
  Edge e;
  while (edges.NextEdge(e)) expected.push_back({e.x1, e.y1, e.x2, e.y2});

  ASSERT_GT(expected.size(), points.size()) << "seed " << seed;
  EXPECT_EQ(Describe(set.segments), Describe(expected));
  EXPECT_EQ(Bytes(set.segments), Bytes(expected));
}

}  // namespace
