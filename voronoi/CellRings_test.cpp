// CellRings on the sets where a cell is not simply a polygon of vertices: the
// border, corners, sites outside the rectangle, one or no cell with sides, and
// lines of sites whose bisectors never meet.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "CellCheck.h"

namespace {

struct CellCase {
  const char* name;
  std::vector<float> xs, ys;
  float rect[4];
};

void PrintTo(const CellCase& row, std::ostream* os) { *os << row.name; }

CellCase Grid(int side, const float rect[4]) {
  CellCase c{"Grid", {}, {}, {rect[0], rect[1], rect[2], rect[3]}};
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      c.xs.push_back(static_cast<float>(i));
      c.ys.push_back(static_cast<float>(j));
    }
  }
  return c;
}

CellCase Uniform(const char* name, int count, const float rect[4]) {
  CellCase c{name, {}, {}, {rect[0], rect[1], rect[2], rect[3]}};
  std::mt19937 random(5);
  std::uniform_real_distribution<float> unit(0, 100);
  for (int i = 0; i < count; ++i) {
    c.xs.push_back(unit(random));
    c.ys.push_back(unit(random));
  }
  return c;
}

std::vector<CellCase> Cases() {
  const float around[4] = {-10, 110, -10, 110};
  const float inside[4] = {30, 60, 20, 70};       // most sites lie outside
  const float gridRect[4] = {-0.5f, 9.5f, -0.5f, 9.5f};  // sides through the grid's own bisectors
  const float farAway[4] = {500, 600, 500, 600};  // one cell holds it all
  std::vector<CellCase> cases = {
      {"SinglePoint", {3}, {4}, {0, 10, 0, 10}},
      {"TwoPoints", {3, 7}, {4, 4}, {0, 10, 0, 10}},
      {"OnePointOutside", {30}, {4}, {0, 10, 0, 10}},
      {"VerticalLine", {5, 5, 5, 5, 5}, {1, 2, 3, 4, 5}, {0, 10, 0, 10}},
      {"DiagonalLine", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {0, 10, 0, 10}},
      {"SquareOnItsCircle", {0, 1, 0, 1}, {0, 0, 1, 1}, {-1, 2, -1, 2}},
      {"SiteOnACorner", {0, 4, 2}, {0, 1, 4}, {0, 4, 0, 4}},
  };
  cases.push_back(Grid(10, gridRect));
  cases.push_back(Uniform("Uniform", 300, around));
  cases.push_back(Uniform("MostSitesOutside", 300, inside));
  cases.push_back(Uniform("RectangleInOneCell", 50, farAway));
  return cases;
}

class CellRingsTest : public testing::TestWithParam<CellCase> {};

TEST_P(CellRingsTest, MatchTheReferenceAndTileTheRectangle) {
  const CellCase& c = GetParam();
  EXPECT_EQ(CheckCells(c.xs, c.ys, c.rect, 1e-9), "");
}

INSTANTIATE_TEST_SUITE_P(Sets, CellRingsTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

// A rectangle of no width has no cell with area.
TEST(CellRingsTest, FlatRectangleGivesNoRing) {
  const std::vector<float> xs{1, 2, 3}, ys{1, 2, 1};
  VoronoiSweep sweep;
  CellSideSink sides;
  ASSERT_TRUE(sweep.Generate(xs.data(), ys.data(), 3, 0, 4, 2, 2, sides));
  CellRings rings(sides.Sides(), sides.Touching(), xs.data(), ys.data(), 3, 0, 4, 2, 2);
  std::vector<RingPoint> ring;
  for (int32_t site = 0; site < 3; ++site) EXPECT_FALSE(rings.Ring(site, ring)) << site;
}

// Coincident points are one site, named by the first; the later ones have no ring.
TEST(CellRingsTest, MergedPointHasNoRingOfItsOwn) {
  const std::vector<float> xs{1, 3, 1}, ys{1, 1, 1};
  VoronoiSweep sweep;
  CellSideSink sides;
  ASSERT_TRUE(sweep.Generate(xs.data(), ys.data(), 3, 0, 4, 0, 2, sides));
  CellRings rings(sides.Sides(), sides.Touching(), xs.data(), ys.data(), 3, 0, 4, 0, 2);
  std::vector<RingPoint> ring;
  ASSERT_TRUE(rings.Ring(0, ring));
  EXPECT_DOUBLE_EQ(RingArea(ring), 4.0);
  EXPECT_FALSE(rings.Ring(2, ring));
}

}  // namespace
