// LocalFrame: the origin and scale chosen for header bounds, and the exact mapping.
#include "LocalFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TestRows.h"

namespace {

// Bounds handed to ForBounds and the frame it must give. The expected values are compared exactly,
// so a row has to use origins that a double holds without rounding.
struct FrameCase {
  const char* name;
  double minX, minY, maxX, maxY;
  double originX, originY;
  int scaleExponent;
};

// Found by googletest through the row's namespace, so a failure shows the row's name and not its
// raw bytes.
void PrintTo(const FrameCase& row, std::ostream* os) { *os << row.name; }

class FrameChoice : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameChoice, PicksOriginAndScale) {
  const FrameCase& row = GetParam();
  const LocalFrame frame = LocalFrame::ForBounds(row.minX, row.minY, row.maxX, row.maxY);
  EXPECT_EQ(frame.originX, row.originX);
  EXPECT_EQ(frame.originY, row.originY);
  EXPECT_EQ(frame.scaleExponent, row.scaleExponent);
  // With exponent 0 the largest coordinate may be 0 or anywhere in the generator's own range, so
  // the bracket below holds for rescaled frames only.
  if (frame.scaleExponent != 0) {
    // A rescaled frame's largest coordinate lands in [2^9, 2^10), where the
    // generator has nothing left to move.
    const double largest = std::max({std::fabs(row.minX - row.originX), std::fabs(row.maxX - row.originX),
                                     std::fabs(row.minY - row.originY), std::fabs(row.maxY - row.originY)});
    const double scaled = std::ldexp(largest, frame.scaleExponent);
    // The lower end is reachable: 2^51 scaled by 2^-42 is exactly 512.
    EXPECT_GE(scaled, 512.0);
    EXPECT_LT(scaled, 1024.0);
  }
}

// Rows sit on both sides of each limit. Bounds 1500 to 1600 have half extent 50, and 1600 <= 32 *
// 50 keeps the origin at zero; shifted by 0.5, 1600.5 exceeds 1600 and the centre 1550.5 is taken.
// A single point away from zero has no extent, so it becomes its own origin.
INSTANTIATE_TEST_SUITE_P(
    LocalFrame, FrameChoice,
    testing::Values(
        FrameCase{"NearOrigin", 0, 0, 100, 50, 0, 0, 0},
        FrameCase{"NegativeNearOrigin", -3.5, -2, 7.25, 1, 0, 0, 0},
        FrameCase{"UtmKilometre", 500000, 4500000, 501000, 4501000, 500500, 4500500, 0},
        FrameCase{"SixteenExtentsAway", 1500, 0, 1600, 100, 0, 0, 0},
        FrameCase{"JustBeyondSixteenExtents", 1500.5, 0, 1600.5, 100, 1550.5, 50, 0},
        FrameCase{"OnePointAway", 10, 20, 10, 20, 10, 20, 0},
        FrameCase{"OnePointAtOrigin", 0, 0, 0, 0, 0, 0, 0},
        FrameCase{"Huge", 0, 0, 1e30, 1e30, 0, 0, -90},
        FrameCase{"Tiny", 0, 0, 1e-30, 1e-30, 0, 0, 109},
        FrameCase{"TinyFarAway", 7, 7, 7 + 0x1p-45, 7, 7 + 0x1p-46, 7, 55},
        FrameCase{"ExactlyTwoToFifty", 0, 0, 0x1p50, 1, 0, 0, 0},
        FrameCase{"TwiceTwoToFifty", 0, 0, 0x1p51, 1, 0, 0, -42},
        FrameCase{"ExactlyTwoToMinusForty", 0, 0, 0x1p-40, 0, 0, 0, 0},
        FrameCase{"HalfTwoToMinusForty", 0, 0, 0x1p-41, 0, 0, 0, 50},
        FrameCase{"NearDoubleLimit", -1e307, -1e307, 1e307, 1e307, 0, 0, -1010}),
    RowName());

TEST(LocalFrame, PlainFrameIsTheFloatRoundingBitForBit) {
  // Half extent 5.375 allows coordinates up to 172, so origin and scale stay plain.
  const LocalFrame frame = LocalFrame::ForBounds(-3.5, -2, 7.25, 1);
  for (double value : {-3.5, 0.1, 7.25, 1e-3, 123456.789}) {
    EXPECT_EQ(frame.ToFrameX(value), static_cast<float>(value)) << value;
    EXPECT_EQ(frame.FromFrameY(static_cast<float>(value)),
              static_cast<double>(static_cast<float>(value)));
  }
  // Adding a zero origin back would turn -0 into +0.
  EXPECT_TRUE(std::signbit(frame.FromFrameX(-0.0f)));
}

TEST(LocalFrame, MovedFrameKeepsCentimetresApart) {
  const LocalFrame frame = LocalFrame::ForBounds(500000, 4500000, 501000, 4501000);
  // As plain floats both would be 500000: the spacing there is 1/32.
  EXPECT_NE(frame.ToFrameX(500000.01), frame.ToFrameX(500000.00));
  // The origin is 500500, so the float holds about -499.99, where the spacing is 2^-15; rounding
  // costs at most half of that, well under the tolerance.
  EXPECT_NEAR(frame.FromFrameX(frame.ToFrameX(500000.01)), 500000.01, 1e-4);
}

TEST(LocalFrame, MovedAndScaledFrameMapsBackExactly) {
  const LocalFrame frame = LocalFrame::ForBounds(1, 1, 1 + 0x1p-45, 1);
  // The values below hold for this exponent only, so a mismatch ends the test here.
  ASSERT_EQ(frame.scaleExponent, 55);
  const double x = 1 + 0x1p-48;
  // The origin is 1 + 2^-46, so x lies -3 * 2^-48 from it, and times 2^55 that is -384.
  EXPECT_EQ(frame.ToFrameX(x), -384.0f);
  EXPECT_EQ(frame.FromFrameX(frame.ToFrameX(x)), x);
  // The y bounds have no extent, so 1 is the origin itself and passes through the frame as 0.
  EXPECT_EQ(frame.FromFrameY(frame.ToFrameY(1)), 1);
}

}  // namespace
