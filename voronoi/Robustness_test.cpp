// Inputs on which the generator broke its contract (finite segments inside the
// rectangle, every edge between its two nearest sites), each the smallest form
// of what the fuzz target found, named after the fault.
#include <gtest/gtest.h>

#include <vector>

#include "DiagramCheck.h"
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
    // crosses it before x = 10; clipped there, its end lands at x = 0.
    {"EdgeAlongTheBottomSideLeavesTheRectangle", {0, 2e-8f}, {0, 2}, {1, 10, 1, 3}, 0},
    // y differs by more than the largest float: the bisector's coefficients
    // overflow and the segment comes out NaN.
    {"SitesSpanningTheFloatRangeGiveNaN", {0, 0}, {-3e38f, 3e38f}, {-1, 1, -3e38f, 3e38f}, 1},
    // The squared distance overflows a float: the edge x = 5e19 vanishes.
    {"SitesFarApartLoseTheirEdge", {0, 1e20f}, {0, 0}, {-1e21f, 1e21f, -1e21f, 1e21f}, 1},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class RobustnessTest : public testing::TestWithParam<Case> {};

TEST_P(RobustnessTest, KeepsTheContract) {
  const Case& c = GetParam();
  VoronoiSweep sweep;
  ASSERT_TRUE(sweep.Generate(c.xs.data(), c.ys.data(), static_cast<int32_t>(c.xs.size()), c.rect[0], c.rect[1],
                             c.rect[2], c.rect[3], 0));
  const SegmentList segments = ReadSegments(sweep);
  EXPECT_GE(segments.size(), c.minimumSegments);
  EXPECT_EQ(CheckDiagram(c.xs, c.ys, c.rect, segments, 1e-6), "");
}

INSTANTIATE_TEST_SUITE_P(FoundByFuzzing, RobustnessTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
