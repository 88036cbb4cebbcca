// Nearly degenerate point sets, where float decisions about the beach line and
// the circle events go wrong: points sharing a y or an x among far ones, rows
// flat to a tiny fraction of their length, points on a circle, jittered grids,
// clusters at float resolution, and the same at projected-coordinate offsets
// (names spell 1e-5 as 1em5).
// Every edge must lie between its two nearest sites with no third one nearer,
// and the total length must match the cells found by clipping in double.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "CellCheck.h"
#include "DiagramCheck.h"
#include "FloatSites.h"
#include "ReferenceDiagram.h"
#include "TestRows.h"
#include "VoronoiSweep.h"

namespace {

struct Shape {
  std::string name;
  // Adds the points of one seed around the origin, within about 1000 units.
  std::function<void(std::mt19937&, std::vector<double>&, std::vector<double>&)> make;
};

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

void Add(std::vector<double>& xs, std::vector<double>& ys, double x, double y) {
  xs.push_back(x);
  ys.push_back(y);
}

std::uniform_real_distribution<double> Unit(0, 1);

// A row of 100 points along `direction` (degrees), flat to 10^-decade of its length.
Shape Row(const std::string& name, double direction, int decade) {
  const double flatness = std::pow(10.0, -decade);
  return {name + "_flat_1em" + std::to_string(decade),
          [=](std::mt19937& r, std::vector<double>& xs, std::vector<double>& ys) {
            std::normal_distribution<double> off(0, flatness * 1000);
            const double c = std::cos(direction * M_PI / 180), s = std::sin(direction * M_PI / 180);
            for (int i = 0; i < 100; ++i) {
              const double along = Unit(r) * 1000, across = off(r);
              Add(xs, ys, along * c - across * s, along * s + across * c);
            }
          }};
}

// 200 scattered points plus groups of two or three on one y (or one x), their
// members 10^-decade of the extent apart.
Shape Groups(bool onOneX, int decade) {
  const double gap = std::pow(10.0, -decade);
  return {std::string(onOneX ? "pairs_on_one_x" : "pairs_on_one_y") + "_1em" + std::to_string(decade),
          [=](std::mt19937& r, std::vector<double>& xs, std::vector<double>& ys) {
            for (int i = 0; i < 200; ++i) Add(xs, ys, Unit(r) * 1000, Unit(r) * 1000);
            for (int g = 0; g < 20; ++g) {
              const double x = Unit(r) * 1000, y = Unit(r) * 1000;
              for (int k = 0; k < 2 + g % 2; ++k) {
                if (onOneX) Add(xs, ys, x, y + k * gap * 1000);
                else Add(xs, ys, x + k * gap * 1000, y);
              }
            }
          }};
}

// Groups on one y and on one x at every scale from 1e-2 to 1e-7 of the extent,
// rows horizontal, vertical and diagonal flat to 1e-3 ... 1e-8, and the rest.
std::vector<Shape> Shapes() {
  std::vector<Shape> shapes;
  for (int decade = 2; decade <= 7; ++decade) {
    shapes.push_back(Groups(false, decade));
    shapes.push_back(Groups(true, decade));
  }
  for (int decade = 3; decade <= 8; ++decade) {
    shapes.push_back(Row("row", 0, decade));
    shapes.push_back(Row("vertical_row", 90, decade));
    shapes.push_back(Row("diagonal_row", 45, decade));
  }
  const Shape others[] = {
    {"circle_jittered_1em6",
     [](std::mt19937& r, std::vector<double>& xs, std::vector<double>& ys) {
       std::uniform_real_distribution<double> jitter(-1e-3, 1e-3);
       for (int i = 0; i < 100; ++i) {
         const double angle = 2 * M_PI * i / 100;
         Add(xs, ys, 500 + 500 * std::cos(angle) + jitter(r), 500 + 500 * std::sin(angle) + jitter(r));
       }
     }},
    {"grid_jittered_1em6",
     [](std::mt19937& r, std::vector<double>& xs, std::vector<double>& ys) {
       std::uniform_real_distribution<double> jitter(-1e-3, 1e-3);
       for (int i = 0; i < 400; ++i) Add(xs, ys, (i % 20) * 50 + jitter(r), (i / 20) * 50 + jitter(r));
     }},
    {"clusters_at_float_resolution",
     [](std::mt19937& r, std::vector<double>& xs, std::vector<double>& ys) {
       for (int c = 0; c < 10; ++c) {
         const float x = static_cast<float>(Unit(r) * 1000), y = static_cast<float>(Unit(r) * 1000);
         for (int k = 0; k < 12; ++k) {
           float px = x, py = y;
           // Two float steps apart, so that the edges between them, one step
           // from each, are distinct floats too.
           for (int step = 0; step < 2 * (k % 4); ++step) px = std::nextafter(px, 2000.0f);
           for (int step = 0; step < 2 * (k / 4); ++step) py = std::nextafter(py, 2000.0f);
           Add(xs, ys, px, py);
         }
       }
     }},
  };
  shapes.insert(shapes.end(), std::begin(others), std::end(others));
  return shapes;
}

// The shape's points at `offset` (a projected coordinate far from 0, or 0),
// brought back near 0 as the tool's frame does, rounded to float once.
FloatSites Make(const Shape& shape, unsigned seed, double offset) {
  std::mt19937 random(seed);
  std::vector<double> xs, ys;
  shape.make(random, xs, ys);
  Points points;
  for (size_t i = 0; i < xs.size(); ++i) points.push_back({(xs[i] + offset) - offset, (ys[i] + offset) - offset});
  FloatSites sites = DistinctFloatSites(points);
  sites.Widen(100, 100);
  return sites;
}

// Length of the distinct segments: an open bisector is written twice on purpose.
double Length(const SegmentList& segments) {
  std::set<std::array<float, 4>> seen;
  double length = 0;
  for (const auto& s : segments) {
    if (seen.insert(s).second) length += std::hypot(double{s[2]} - s[0], double{s[3]} - s[1]);
  }
  return length;
}

class NearDegenerateTest : public testing::TestWithParam<Shape> {};

TEST_P(NearDegenerateTest, EdgesLieBetweenTheirNearestSitesAndAddUpToTheCells) {
  for (double offset : {0.0, 5e5}) {
    for (unsigned seed : {1u, 2u, 3u}) {
      const FloatSites set = Make(GetParam(), seed, offset);
      VoronoiSweep sweep;
      EdgeSink edges;
      ASSERT_TRUE(sweep.Generate(set.xs.data(), set.ys.data(), static_cast<int32_t>(set.xs.size()), set.rect[0],
                                 set.rect[1], set.rect[2], set.rect[3], edges));
      const SegmentList segments = ReadSegments(edges);
      const double reference = reference::EdgeLength(set.xs, set.ys, set.rect);
      EXPECT_EQ(CheckDiagram(set.xs, set.ys, set.rect, segments, 1e-6), "") << "seed " << seed << " offset " << offset;
      EXPECT_NEAR(Length(segments), reference, 1e-6 * reference) << "seed " << seed << " offset " << offset;
    }
  }
}

TEST_P(NearDegenerateTest, CellsMatchTheReferenceAndTileTheRectangle) {
  for (double offset : {0.0, 5e5}) {
    for (unsigned seed : {1u, 2u, 3u}) {
      const FloatSites set = Make(GetParam(), seed, offset);
      EXPECT_EQ(CheckCells(set.xs, set.ys, set.rect, 1e-6), "") << "seed " << seed << " offset " << offset;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, NearDegenerateTest, testing::ValuesIn(Shapes()), RowName());

// The four points of the first report: the edge x = 0.01 between the two close
// points on one y was lost, and an open bisector through another cell written twice.
TEST(NearDegenerateTest, TwoClosePointsOnOneYAmongFarOnes) {
  const std::vector<float> xs{-87, -70, 0, 0.02f}, ys{-19, 25, 0, 0};
  const float rect[4] = {-87, 0.02f, -19, 25};
  VoronoiSweep sweep;
  EdgeSink edges;
  ASSERT_TRUE(sweep.Generate(xs.data(), ys.data(), 4, rect[0], rect[1], rect[2], rect[3], edges));
  const SegmentList segments = ReadSegments(edges);
  EXPECT_EQ(CheckDiagram(xs, ys, rect, segments, 1e-6), "");
  EXPECT_NEAR(Length(segments), reference::EdgeLength(xs, ys, rect), 1e-5);
  const bool hasEdgeBetweenClosePoints = std::any_of(segments.begin(), segments.end(), [](const auto& s) {
    return std::fabs(s[0] - 0.01f) < 1e-6f && std::fabs(s[2] - 0.01f) < 1e-6f;
  });
  EXPECT_TRUE(hasEdgeBetweenClosePoints);
}

}  // namespace
