// Generate against segments computed independently from the same rules: every
// segment, in order, to the last bit (NaN-free, and -0 is told from +0).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "GoldenFile.h"
#include "EdgeSink.h"
#include "VoronoiSweep.h"

namespace {

// Compares floats as representations rather than values: 0.0f == -0.0f is true, but their patterns
// 0x00000000 and 0x80000000 differ. The memcpy keeps the reinterpretation well defined, where a
// pointer cast would break the aliasing rules.
uint32_t Bits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

class GoldenTest : public testing::TestWithParam<const char*> {};

TEST_P(GoldenTest, GivesEverySegmentBitForBit) {
  const GoldenCase golden = ReadGoldenCase(std::string(GOLDEN_DIR) + "/" + GetParam() + ".txt");
  VoronoiSweep sweep;
  EdgeSink edges;
  ASSERT_TRUE(sweep.Generate(golden.xs.data(), golden.ys.data(), static_cast<int32_t>(golden.xs.size()),
                             golden.rect[0], golden.rect[1], golden.rect[2], golden.rect[3], edges));
  edges.ResetIterator();
  size_t index = 0;
  Edge edge;
  while (edges.NextEdge(edge)) {
    const float s[4] = {edge.x1, edge.y1, edge.x2, edge.y2};
    // Must stand before the indexing below: a failed ASSERT returns from the test, so a surplus
    // segment never reads past the end of the expected list.
    ASSERT_LT(index, golden.segments.size()) << "more segments than expected";
    for (int k = 0; k < 4; ++k) {
      ASSERT_EQ(Bits(s[k]), Bits(golden.segments[index][k]))
          << "segment " << index << " value " << k << ": got " << s[k] << ", want "
          << golden.segments[index][k];
    }
    ++index;
  }
  // Catches the opposite case, a run that ends before all expected segments have appeared.
  EXPECT_EQ(index, golden.segments.size());
}

// Coordinates far outside the float range the sweep works in are moved by a
// power of two and back, which is exact: the same diagram, scaled.
TEST_P(GoldenTest, ScalesExactlyByPowersOfTwo) {
  const GoldenCase golden = ReadGoldenCase(std::string(GOLDEN_DIR) + "/" + GetParam() + ".txt");
  // ldexp changes only the exponent, so no bit of the mantissa is lost while the result stays a
  // normal float: 1.5 becomes 1.5 * 2^70, about 1.77e21.
  for (int exponent : {-70, 70}) {
    std::vector<float> xs = golden.xs, ys = golden.ys;
    for (float& x : xs) x = std::ldexp(x, exponent);
    for (float& y : ys) y = std::ldexp(y, exponent);
    // The rectangle takes the same factor as the sites; otherwise the clipping would cut the edges
    // elsewhere.
    float rect[4];
    for (int k = 0; k < 4; ++k) rect[k] = std::ldexp(golden.rect[k], exponent);
    VoronoiSweep sweep;
    EdgeSink edges;
    ASSERT_TRUE(sweep.Generate(xs.data(), ys.data(), static_cast<int32_t>(xs.size()), rect[0], rect[1], rect[2],
                               rect[3], edges));
    edges.ResetIterator();
    size_t index = 0;
    Edge edge;
    while (edges.NextEdge(edge) && index < golden.segments.size()) {
      const float s[4] = {edge.x1, edge.y1, edge.x2, edge.y2};
      for (int k = 0; k < 4; ++k) {
        // The expected value is scaled up or down, not the result scaled back, so the bits
        // compared are those Generate delivered.
        ASSERT_EQ(Bits(s[k]), Bits(std::ldexp(golden.segments[index][k], exponent)))
            << "scaled by 2^" << exponent << ", segment " << index << " value " << k;
      }
      ++index;
    }
    EXPECT_EQ(index, golden.segments.size()) << "scaled by 2^" << exponent;
  }
}

// Each name is a file stem under GOLDEN_DIR, and both tests above run on it.
INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenTest,
                         testing::Values("circle-24", "clustered-300", "duplicates-79", "grid-36",
                                         "half-rectangle-150", "hline-12", "jittered-grid-100",
                                         "uniform-200"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           // GoogleTest allows only letters, digits and underscores in parameter
                           // names, so circle-24 is listed as circle_24.
                           for (char& ch : name) if (ch == '-') ch = '_';
                           return name;
                         });

}  // namespace
