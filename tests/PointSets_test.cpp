// Degenerate point sets, and 10,000 random points as the run the memory checks
// watch, end to end: the built tool runs on a Point file the test writes, and
// its output, read back with shapelib, must be a Voronoi diagram of the input:
// finite vertices inside the clip rectangle, every edge equally far from its two
// nearest sites, no edge missing (the cells cover the connected rectangle, so
// n distinct sites need at least n - 1 distinct edges) and none too many (n
// sites have at most 3n - 6 edges, the doubled ones of sites on a line included).
//
// The check runs in a frame of its own, centred on the input and scaled to unit
// size, so that points a float step apart or near 1e30 stay checkable in floats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>

#include "DiagramCheck.h"
#include "PointMakers.h"
#include "ShapeFixtures.h"
#include "TestRows.h"
#include "ToolRun.h"

namespace {

constexpr int MarginPercent = 10;

Points Duplicates() {
  Points points;
  for (int copy = 0; copy < 40; ++copy) {
    for (int i = 0; i < 10; ++i) points.push_back({i * 3.0, (i * 7) % 10 * 2.0});
  }
  return points;
}

// A 5 x 5 block of neighbouring floats at (1, 1).
Points FloatSteps() {
  Points points;
  float x = 1.0f;
  for (int i = 0; i < 5; ++i, x = std::nextafter(x, 2.0f)) {
    float y = 1.0f;
    for (int j = 0; j < 5; ++j, y = std::nextafter(y, 2.0f)) points.push_back({x, y});
  }
  return points;
}

// 400 distinct points on a centimetre lattice over 4 m, from a fixed seed.
Points Centimetres(double originX, double originY) {
  PointSource random(20260515);
  std::set<std::pair<int, int>> seen;
  Points points;
  while (points.size() < 400) {
    const int i = static_cast<int>(random.Unit() * 401), j = static_cast<int>(random.Unit() * 401);
    if (seen.insert({i, j}).second) points.push_back({originX + i * 0.01, originY + j * 0.01});
  }
  return points;
}

struct PointSet {
  const char* name;
  std::function<Points()> make;
  std::string warnings;          // standard error, whole
  std::optional<size_t> edges;   // the exact count, where it is known
};

// n sites on one line: n - 1 parallel edges, each open at both ends and so
// written twice.
constexpr size_t OnALine(size_t n) { return 2 * (n - 1); }
// An n x n square grid: 2n(n - 1) sides of square cells, and at each of the
// (n - 1)^2 corners where four meet an edge of length 0 between the sweep's
// two vertices there.
constexpr size_t SquareGridOf(size_t n) { return (n - 1) * (3 * n - 1); }

// Test output names the set, not its bytes.
void PrintTo(const PointSet& set, std::ostream* out) { *out << set.name; }

const PointSet kPointSets[] = {
    {"HorizontalLine", [] { return LinePoints(50, {0, 0}, {1, 0}); }, "", OnALine(50)},
    {"VerticalLine", [] { return LinePoints(50, {0, 0}, {0, 1}); }, "", OnALine(50)},
    {"DiagonalLine", [] { return LinePoints(50, {0, 0}, {1, 1}); }, "", OnALine(50)},
    {"SquareGrid", [] { return GridPoints(20, 20, 1); }, "", SquareGridOf(20)},
    {"HexagonalGrid", [] { return GridPoints(20, 20, 1, {0, 0}, true); }, "", {}},
    {"ManyExactDuplicates", Duplicates, "Merged 390 coincident points.\n", {}},
    {"OneFloatStepApart", FloatSteps, "", SquareGridOf(5)},
    {"Near1e30", [] { return GridPoints(12, 12, 1e28, {1e30, 1e30}, true); }, "", {}},
    {"Near1eMinus30", [] { return GridPoints(12, 12, 1e-32, {1e-30, 1e-30}, true); }, "", {}},
    {"CentimetresAtUtmOffset", [] { return Centimetres(500000, 4500000); }, "", {}},
    {"CentimetresAtOrigin", [] { return Centimetres(0, 0); }, "", {}},
    {"TenThousandRandomPoints", [] { return UniformPoints(10000, {0, 0, 1000, 1000}, 7); }, "", {}},
};

// The tool's clip rectangle in input coordinates: the bounds widened by float margins.
Bounds ClipRect(const Points& points) { return WidenedBounds(BoundsOf(points), MarginPercent); }

// The check's frame: centred on the rectangle, scaled by a power of two to unit size.
struct CheckFrame {
  double originX, originY;
  int exponent;
  explicit CheckFrame(const Bounds& r) : originX(r.minX / 2 + r.maxX / 2), originY(r.minY / 2 + r.maxY / 2) {
    std::frexp(std::max(r.maxX - r.minX, r.maxY - r.minY), &exponent);
  }
  float X(double x) const { return static_cast<float>(std::ldexp(x - originX, -exponent)); }
  float Y(double y) const { return static_cast<float>(std::ldexp(y - originY, -exponent)); }
};

struct Outcome {
  ProgramResult run;
  std::vector<Segment> segments;
};

Outcome RunOn(const Points& points) {
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", points);
  Outcome outcome;
  outcome.run = RunTool({"-i", "in.shp", "-o", "out.shp", "-sf", std::to_string(MarginPercent)}, scratch.Work());
  outcome.segments = ReadEdgeSet(scratch.Work() / "out").segments;
  return outcome;
}

double TotalLength(const std::vector<Segment>& segments) {
  double length = 0;
  for (const Segment& s : segments) length += std::hypot(s[2] - s[0], s[3] - s[1]);
  return length;
}

class PointSetTest : public testing::TestWithParam<PointSet> {};

TEST_P(PointSetTest, GiveTheirVoronoiDiagram) {
  const Points points = GetParam().make();
  const Outcome outcome = RunOn(points);
  ASSERT_EQ(outcome.run.status, 0) << outcome.run.err;
  EXPECT_EQ(outcome.run.err, GetParam().warnings);
  EXPECT_EQ(outcome.run.out, "");

  const Bounds rect = ClipRect(points);
  const CheckFrame frame(rect);
  const std::set<std::array<double, 2>> sites(points.begin(), points.end());
  std::set<std::pair<float, float>> checkSites;
  for (const auto& p : sites) checkSites.insert({frame.X(p[0]), frame.Y(p[1])});
  ASSERT_EQ(checkSites.size(), sites.size()) << "the check's frame must keep the sites apart";
  std::vector<float> xs, ys;
  for (const auto& site : checkSites) {
    xs.push_back(site.first);
    ys.push_back(site.second);
  }

  SegmentList segments;
  for (const Segment& s : outcome.segments) {
    for (double v : s) ASSERT_TRUE(std::isfinite(v)) << Describe({s});
    segments.push_back({frame.X(s[0]), frame.Y(s[1]), frame.X(s[2]), frame.Y(s[3])});
  }
  const float checkRect[4] = {frame.X(rect.minX), frame.X(rect.maxX), frame.Y(rect.minY), frame.Y(rect.maxY)};
  EXPECT_EQ(CheckDiagram(xs, ys, checkRect, segments, 1e-5), "");

  std::vector<Segment> edges = Unordered(outcome.segments);
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  EXPECT_GE(edges.size() + 1, sites.size()) << "an edge is missing";
  EXPECT_LE(outcome.segments.size(), 3 * sites.size() - 6) << "more edges than the sites have";
  if (GetParam().edges) {
    EXPECT_EQ(outcome.segments.size(), *GetParam().edges);
  }
}

INSTANTIATE_TEST_SUITE_P(PointSets, PointSetTest, testing::ValuesIn(kPointSets), RowName());

// Far from the origin the tool computes in a local frame, so the same points give
// the same diagram there as at the origin, up to float rounding.
TEST(PointSetFrame, UtmOffsetMatchesTheOrigin) {
  const Outcome atOffset = RunOn(Centimetres(500000, 4500000));
  const Outcome atOrigin = RunOn(Centimetres(0, 0));
  ASSERT_EQ(atOffset.run.status, 0);
  ASSERT_EQ(atOrigin.run.status, 0);
  const double length = TotalLength(atOrigin.segments);
  EXPECT_NEAR(TotalLength(atOffset.segments), length, length * 1e-6);
}

}  // namespace
