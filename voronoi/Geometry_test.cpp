// Bisectors, intersections and the side test, on records built by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "TestRows.h"
#include "VoronoiSweepProbe.h"

namespace {

struct BisectRow {
  const char* name;
  Site s1, s2;
  float a, b, c;
};

class BisectTest : public testing::TestWithParam<BisectRow> {};

TEST_P(BisectTest, NormalisesTheLineExactly) {
  VoronoiSweepProbe probe;
  BisectRow row = GetParam();
  Bisector* e = probe.Bisect(&row.s1, &row.s2);
  EXPECT_EQ(e->a, row.a);
  EXPECT_EQ(e->b, row.b);
  EXPECT_EQ(e->c, row.c);
  EXPECT_EQ(e->region[0], &row.s1);
  EXPECT_EQ(e->region[1], &row.s2);
  EXPECT_EQ(e->endpoint[0], nullptr);
  EXPECT_EQ(e->endpoint[1], nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BisectTest,
    testing::Values(BisectRow{"horizontal_pair", {0, 0, 0, 0}, {4, 0, 1, 0}, 1, 0, 2},
                    BisectRow{"vertical_pair", {1, 1, 0, 0}, {1, 5, 1, 0}, 0, 1, 3},
                    BisectRow{"dx_equals_dy", {0, 0, 0, 0}, {2, 2, 1, 0}, 1, 1, 2},
                    BisectRow{"dx_equals_minus_dy", {0, 0, 0, 0}, {2, -2, 1, 0}, -1, 1, -2},
                    // b and c are products with the double reciprocal 1/3, rounded once.
                    BisectRow{"rounded_coefficients", {0, 0, 0, 0}, {3, 1, 1, 0}, 1, 0.333333343f, 1.66666663f},
                    // dy is rounded to float before use: 1e8 - 0.1f is 1e8 in float.
                    BisectRow{"dy_rounded_first", {0, 0.1f, 0, 0}, {0.5f, 1e8f, 1, 0}, 5e-9f, 1, 5e7f}),
    RowName());

// Two hand-made bisectors x = 0 (a = 1) and y = 0 (b = 1) meeting at the origin,
// with the sites that decide which half is the reference.
struct Crossing {
  Site bottom{0, -5, 0, 0};
  Site top1, top2;
  Bisector e1{}, e2{};
  HalfEdge h1{}, h2{};

  Crossing(Site firstTop, Site secondTop, int side1, int side2, float b1 = 0, float a2 = 0)
      : top1(firstTop), top2(secondTop) {
    e1 = Bisector{1, b1, 0, {nullptr, nullptr}, {&bottom, &top1}};
    e2 = Bisector{a2, 1, 0, {nullptr, nullptr}, {&bottom, &top2}};
    h1.bisector = &e1;
    h1.side = static_cast<int8_t>(side1);
    h2.bisector = &e2;
    h2.side = static_cast<int8_t>(side2);
  }
};

TEST(IntersectTest, NoPointWithASentinel) {
  VoronoiSweepProbe probe;
  Crossing x({1, 1, 1, 0}, {1, 2, 2, 0}, 0, 0);
  HalfEdge sentinel{};
  EXPECT_EQ(probe.Intersect(&sentinel, &x.h2), nullptr);
  EXPECT_EQ(probe.Intersect(&x.h1, &sentinel), nullptr);
}

TEST(FloatMeetingTest, NoPointForTheSameUpperSiteEvenWhenTheLinesCross) {
  VoronoiSweepProbe probe;
  Crossing x({1, 1, 1, 0}, {1, 2, 2, 0}, 0, 0);
  x.e2.region[1] = &x.top1;
  EXPECT_EQ(probe.FloatMeeting(&x.h1, &x.h2), nullptr);
}

TEST(FloatMeetingTest, ParallelLimitIsStrict) {
  // With e1.a = 1, e1.b = 0 and e2.a = 0, d is e2.b itself.
  const float justAbove = 1e-10f;  // the float nearest 1e-10 lies above it
  ASSERT_GT(static_cast<double>(justAbove), 1e-10);
  const float justBelow = std::nextafter(justAbove, 0.0f);
  const struct {
    float d;
    bool meets;
  } cases[] = {{0.0f, false}, {0.5e-10f, false}, {-0.5e-10f, false}, {justBelow, false},
               {-justBelow, false}, {justAbove, true}, {-justAbove, true}, {1.0f, true}};
  for (const auto& row : cases) {
    VoronoiSweepProbe probe;
    Crossing x({1, 1, 1, 0}, {1, 2, 2, 0}, 0, 0);
    x.e2.b = row.d;
    const Site* v = probe.FloatMeeting(&x.h1, &x.h2);
    EXPECT_EQ(v != nullptr, row.meets) << "d = " << row.d;
  }
}

TEST(FloatMeetingTest, PointMustLieOnTheReferenceHalf) {
  // The lines meet at x = 0. The reference is the half-edge whose upper site
  // comes first (lower y, then lower x); side 0 needs x < its site, side 1 x >= it.
  const struct {
    const char* name;
    Site top1, top2;
    int side1, side2;
    bool meets;
  } rows[] = {
      {"left_half_strictly_left", {1, 1, 1, 0}, {5, 2, 2, 0}, 0, 1, true},
      {"left_half_at_site_x", {0, 1, 1, 0}, {5, 2, 2, 0}, 0, 1, false},
      {"right_half_at_site_x", {0, 1, 1, 0}, {5, 2, 2, 0}, 1, 0, true},
      {"right_half_left_of_site", {1, 1, 1, 0}, {5, 2, 2, 0}, 1, 0, false},
      {"second_is_reference_by_y", {5, 2, 1, 0}, {0, 1, 2, 0}, 0, 1, true},
      {"second_is_reference_by_x", {3, 1, 1, 0}, {1, 1, 2, 0}, 1, 0, true},
      {"equal_sites_take_second", {1, 1, 1, 0}, {1, 1, 2, 0}, 1, 0, true},
  };
  for (const auto& row : rows) {
    VoronoiSweepProbe probe;
    Crossing x(row.top1, row.top2, row.side1, row.side2);
    const Site* v = probe.FloatMeeting(&x.h1, &x.h2);
    ASSERT_EQ(v != nullptr, row.meets) << row.name;
    if (v != nullptr) {
      EXPECT_EQ(v->x, 0.0f) << row.name;
      EXPECT_EQ(v->y, 0.0f) << row.name;
    }
  }
}

TEST(FloatMeetingTest, RoundsTheMeetingPointOnce) {
  VoronoiSweepProbe probe;
  // x = 1/3 - 0.1 y and y = 0.7 x: xint and yint are double expressions rounded once.
  Crossing x({10, 1, 1, 0}, {10, 2, 2, 0}, 0, 0, 0.1f, 0.7f);
  x.e1.c = 1.0f / 3.0f;
  const Site* v = probe.FloatMeeting(&x.h1, &x.h2);
  ASSERT_NE(v, nullptr);
  const double d = 1.0 - static_cast<double>(0.1f) * 0.7f;
  EXPECT_EQ(v->x, static_cast<float>(static_cast<double>(1.0f / 3.0f) * (1.0 / d)));
  EXPECT_EQ(v->y, static_cast<float>(-(static_cast<double>(1.0f / 3.0f) * 0.7f) * (1.0 / d)));
}

// The breakpoint of the beach line between the arc of `left` and the arc of
// `right` when the sweep line stands at height l, found in long double.
long double Breakpoint(const Site& left, const Site& right, long double l) {
  // Arc of site s: y = (s.y + l)/2 - (x - s.x)^2 / (2 (l - s.y)); solve yL = yR.
  const long double kL = 1.0L / (2 * (l - left.y)), kR = 1.0L / (2 * (l - right.y));
  const long double a = kR - kL;
  const long double b = -2 * kR * right.x + 2 * kL * left.x;
  const long double c = kR * right.x * right.x - kL * left.x * left.x + (left.y - right.y) / 2.0L;
  if (std::fabs(a) < 1e-30L) return -c / b;
  const long double root = std::sqrt(b * b - 4 * a * c);
  const long double x1 = (-b - root) / (2 * a), x2 = (-b + root) / (2 * a);
  // Left of the breakpoint the left arc is the higher one.
  auto higherLeft = [&](long double x) {
    const long double yL = (left.y + l) / 2 - (x - left.x) * (x - left.x) * kL;
    const long double yR = (right.y + l) / 2 - (x - right.x) * (x - right.x) * kR;
    return yL > yR;
  };
  const long double lo = std::min(x1, x2), hi = std::max(x1, x2);
  return higherLeft(lo - 1) && !higherLeft((lo + hi) / 2) ? lo : hi;
}

TEST(IsRightOfTest, AgreesWithTheBeachLineBreakpoint) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(-100, 100);
  int checked = 0;
  for (int trial = 0; trial < 4000; ++trial) {
    VoronoiSweepProbe probe;
    Site s1{coordinate(random), coordinate(random), 0, 0};
    Site s2{coordinate(random), coordinate(random), 1, 0};
    if (s1.y > s2.y) std::swap(s1, s2);  // region[1] is the upper site, as in the sweep
    Bisector* e = probe.Bisect(&s1, &s2);
    for (int side = 0; side < 2; ++side) {
      HalfEdge he{};
      he.bisector = e;
      he.side = static_cast<int8_t>(side);
      const Site& leftSite = side == 0 ? s1 : s2;
      const Site& rightSite = side == 0 ? s2 : s1;
      Site p{coordinate(random), s2.y + std::fabs(coordinate(random)) + 1, 2, 0};
      const long double bx = Breakpoint(leftSite, rightSite, p.y);
      if (std::fabs(p.x - bx) < 1e-2L) continue;  // too close to call in floats
      EXPECT_EQ(probe.IsRightOf(&he, &p), p.x > bx)
          << "sites (" << s1.x << "," << s1.y << ") (" << s2.x << "," << s2.y << ") side " << side
          << " p (" << p.x << "," << p.y << ") breakpoint " << static_cast<double>(bx);
      ++checked;
    }
  }
  EXPECT_GT(checked, 7000);
}

TEST(IsRightOfTest, EqualXIsNotRightOfTheUpperSite) {
  VoronoiSweepProbe probe;
  Site s1{0, 0, 0, 0}, s2{1, 1, 1, 0};
  Bisector* e = probe.Bisect(&s1, &s2);
  HalfEdge right{};
  right.bisector = e;
  right.side = 1;
  Site p{1, 50, 2, 0};
  EXPECT_FALSE(probe.IsRightOf(&right, &p));
}

}  // namespace
