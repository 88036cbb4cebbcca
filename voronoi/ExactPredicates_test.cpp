// The exact predicates where double alone would answer wrongly or not at all.
#include "ExactPredicates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "VoronoiSweep.h"

namespace {

// Three points on the line y = x but for the middle one, 2^-53 above it at
// 2^-30: its offset from the first point needs 61 bits, so in double the turn
// rounds to nothing.
const Site kFirst{-0x1p30f, -0x1p30f, 0, 0};
const Site kMiddle{0x1p-30f, 0x1p-30f + 0x1p-53f, 1, 0};
const Site kLast{0x1p30f, 0x1p30f, 2, 0};

TEST(ExactPredicatesTest, OrientationBeyondDouble) {
  const double bx = double{kMiddle.x} - kFirst.x, by = double{kMiddle.y} - kFirst.y;
  const double cx = double{kLast.x} - kFirst.x, cy = double{kLast.y} - kFirst.y;
  ASSERT_EQ(bx * cy - by * cx, 0.0);  // what double says
  EXPECT_EQ(exact::Orientation(kFirst, kMiddle, kLast), -1);
  EXPECT_EQ(exact::Orientation(kFirst, kLast, kMiddle), 1);
  EXPECT_EQ(exact::Orientation(kFirst, kFirst, kLast), 0);
}

// The centre of that all but flat circle lies far off on the side away from the
// middle point's bulge, to the lower right of the line, equally far from all
// three points.
TEST(ExactPredicatesTest, CentreOfAnAlmostFlatCircle) {
  float x, y;
  exact::Circumcentre(kFirst, kLast, kMiddle, x, y);
  ASSERT_TRUE(std::isfinite(x) && std::isfinite(y));
  EXPECT_GT(x, 0);
  EXPECT_LT(y, 0);
  const long double toFirst = std::hypot(static_cast<long double>(x) - kFirst.x, static_cast<long double>(y) - kFirst.y);
  const long double toLast = std::hypot(static_cast<long double>(x) - kLast.x, static_cast<long double>(y) - kLast.y);
  EXPECT_NEAR(static_cast<double>(toFirst / toLast), 1.0, 1e-6);
}

// Circles of radius 1 around (1, 0) and (5, 0) both top out at y = 1, though
// no two of their points are alike; a third one float step higher does not.
TEST(ExactPredicatesTest, CircleTopsTieExactlyOrNot) {
  const Site a{0, 0, 0, 0}, b{2, 0, 1, 0}, c{1, 1, 2, 0};
  const Site d{5, -1, 3, 0}, e{6, 0, 4, 0}, f{5, 1, 5, 0};
  const Site g{5, std::nextafter(-1.0f, -2.0f), 6, 0};
  const exact::Circle first{&a, &b, &c}, second{&d, &e, &f}, third{&g, &e, &f};
  const exact::CircleTop firstTop = exact::TopOfCircle(a, b, c);
  EXPECT_NEAR(firstTop.y, 1.0, firstTop.error + 1e-15);
  EXPECT_EQ(exact::CompareTops(first, second), 0);
  EXPECT_EQ(exact::CompareTops(first, third), -1);
  EXPECT_EQ(exact::CompareTopWith(first, 1.0f), 0);
  EXPECT_EQ(exact::CompareTopWith(first, std::nextafter(1.0f, 2.0f)), -1);
  EXPECT_EQ(exact::CompareTopWith(third, 1.0f), 1);
}

// Where a bisector crosses a side: of sites (a, b) and (b, a), far out, the
// line y = x, crossing the side x = s at y = s, and the side y = s at x = s.
// Where s is far below the sites' magnitude the two halves of the sum cancel
// down to double's rounding of the sites' squares, which a rounding of the sum
// cannot tell from s; rounded once, the crossing is s itself.
TEST(ExactPredicatesTest, BisectorCrossingsRoundOnce) {
  std::mt19937_64 random(5);
  const auto between = [&](double low, double high) {
    return low + (high - low) * (static_cast<double>(random() >> 11) * 0x1p-53);
  };
  for (const double scale : {1.0, 1e3, 3e7, 1e-20, 1e30}) {
    for (int k = 0; k < 100; ++k) {
      const Site p{static_cast<float>(scale * between(1, 2)), static_cast<float>(scale * between(1, 2)), 0, 0};
      const Site q{p.y, p.x, 1, 0};
      if (p.x == p.y) continue;
      const float side = static_cast<float>(std::ldexp(scale * between(-1, 1), -static_cast<int>(random() % 60)));
      EXPECT_EQ(exact::BisectorYAt(p, q, side), side) << "scale " << scale << " set " << k;
      EXPECT_EQ(exact::BisectorXAt(p, q, side), side) << "scale " << scale << " set " << k;
    }
  }
}

}  // namespace
