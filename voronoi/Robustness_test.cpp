// Inputs on which the generator broke its contract (finite segments inside the
// rectangle, every edge between its two nearest sites), each the smallest form
// of what the fuzz target found, named after the fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "DiagramCheck.h"
#include "TestRows.h"
#include "VoronoiSweep.h"

namespace {

struct Case {
  const char* name;
  std::vector<float> xs, ys;
  float rect[4];           // min x, max x, min y, max y
  size_t minimumSegments;  // edges that must cross the rectangle
};

const Case kCases[] = {
    // The bisector y = 1 - 1e-8 x rounds onto the bottom side at x = 1 and
    // crosses it before x = 10; clipped there, its end landed at x = 0.
    {"EdgeAlongTheBottomSideLeavesTheRectangle", {0, 2e-8f}, {0, 2}, {1, 10, 1, 3}, 0},
    // y differs by more than the largest float: the bisector's coefficients
    // overflowed and the segment came out NaN.
    {"SitesSpanningTheFloatRangeGiveNaN", {0, 0}, {-3e38f, 3e38f}, {-1, 1, -3e38f, 3e38f}, 1},
    // The squared distance overflowed a float: the edge x = 5e19 vanished.
    {"SitesFarApartLoseTheirEdge", {0, 1e20f}, {0, 0}, {-1e21f, 1e21f, -1e21f, 1e21f}, 1},
    // Scaled down for the huge y, the x sides underflowed to 0 and the edge came
    // back at x = 0, left of the rectangle.
    {"TinySidesBesideHugeOnesVanishWhenScaled", {1e-40f, 2e-40f}, {0, 1e30f}, {1e-40f, 2e-40f, 0, 1e30f}, 1},
};

// Each end within one float rounding of the rectangle on its own axis, however
// unlike the two sides' sizes are.
std::string OutsideOnItsAxis(const SegmentList& segments, const float rect[4]) {
  for (const auto& s : segments) {
    for (int i = 0; i < 4; ++i) {
      const float low = rect[i % 2 == 0 ? 0 : 2], high = rect[i % 2 == 0 ? 1 : 3];
      const float slack = std::max(std::max(std::fabs(low), std::fabs(high)) * FLT_EPSILON, FLT_TRUE_MIN);
      if (!(s[i] >= low - slack && s[i] <= high + slack)) {
        std::ostringstream text;
        text.precision(9);
        text << "(" << s[0] << ", " << s[1] << ") - (" << s[2] << ", " << s[3] << ")";
        return text.str();
      }
    }
  }
  return "";
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class RobustnessTest : public testing::TestWithParam<Case> {};

TEST_P(RobustnessTest, KeepsTheContract) {
  const Case& c = GetParam();
  VoronoiSweep sweep;
  EdgeSink edges;
  ASSERT_TRUE(sweep.Generate(c.xs.data(), c.ys.data(), static_cast<int32_t>(c.xs.size()), c.rect[0], c.rect[1],
                             c.rect[2], c.rect[3], edges));
  const SegmentList segments = ReadSegments(edges);
  EXPECT_GE(segments.size(), c.minimumSegments);
  EXPECT_EQ(CheckDiagram(c.xs, c.ys, c.rect, segments, 1e-6), "");
  EXPECT_EQ(OutsideOnItsAxis(segments, c.rect), "");
}

INSTANTIATE_TEST_SUITE_P(FoundByFuzzing, RobustnessTest, testing::ValuesIn(kCases), RowName());

}  // namespace
