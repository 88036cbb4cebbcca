// Points at the ends of the number range among ordinary ones: a coordinate no
// float holds is skipped, and a spread that the generator's float products
// cannot hold stops the run naming the farthest records. Either way the tool
// never writes a wrong diagram with status 0: a run that ends well has every
// edge between its two nearest points.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "DiagramCheck.h"
#include "PointMakers.h"
#include "ShapeFixtures.h"
#include "TestRows.h"
#include "ToolRun.h"

namespace {

std::string Skipped(const std::vector<int>& records) {
  std::string lines;
  for (int record : records) lines += "Skipping Node No. " + std::to_string(record) + " (invalid coordinates!).\n";
  return lines;
}

const std::string kTooFar = "Points too far apart for 32-bit floats; the farthest are records 2000. Can't proceed!\n";

struct FarCase {
  const char* name;
  Points bulk;                       // the ordinary points, written first
  Points far;                        // then these
  std::optional<Bounds> header;      // else the bounds of all of them
  std::string err;
  int status;
};

void PrintTo(const FarCase& row, std::ostream* out) { *out << row.name; }

const Points kThousand = UniformPoints(1000, {0, 0, 1000, 1000}, 23);
const Points kTwoThousand = UniformPoints(2000, {0, 0, 1000, 1000}, 29);
const Points kUpToTen = UniformPoints(11, {0, 0, 10, 10}, 31);
const Points kFourBeyondFloats = {{1e39, 5}, {5, 1e39}, {-1e39, -1e39}, {2e39, 7}};

const FarCase kCases[] = {
    // A header around points no float holds has sides no float holds either.
    {"FourBeyondFloatsInTheHeader", kThousand, kFourBeyondFloats, std::nullopt,
     Skipped({1000, 1001, 1002, 1003}) + "Invalid bounds in input file!\n", 1},
    {"FourBeyondFloats", kThousand, kFourBeyondFloats, Bounds{0, 0, 1000, 1000}, Skipped({1000, 1001, 1002, 1003}), 0},
    {"OneAt1e300AmongTen", kUpToTen, {{1e300, 3}}, Bounds{0, 0, 10, 10}, Skipped({11}), 0},
    {"OneAt1e300AmongTenInTheHeader", kUpToTen, {{1e300, 3}}, std::nullopt,
     Skipped({11}) + "Invalid bounds in input file!\n", 1},
    {"OutlierAt1e25", kTwoThousand, {{1e25, 500}}, std::nullopt, kTooFar, 1},
    {"OutlierAt1e30", kTwoThousand, {{400, -1e30}}, std::nullopt, kTooFar, 1},
    {"OutlierAt1e38", kTwoThousand, {{-1e38, 1e38}}, std::nullopt, kTooFar, 1},
    // Within the generator's own range nothing is scaled and nothing refused.
    {"OutlierAt1e12", kTwoThousand, {{1e12, 500}}, std::nullopt, "", 0},
};

class FarRange : public testing::TestWithParam<FarCase> {};

TEST_P(FarRange, SkipsOrStopsButNeverWritesAWrongDiagram) {
  const FarCase& row = GetParam();
  Points points = row.bulk;
  points.insert(points.end(), row.far.begin(), row.far.end());
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", points);
  if (row.header) SetHeaderBounds(scratch.Work() / "in", row.header->minX, row.header->minY, row.header->maxX, row.header->maxY);
  const ProgramResult result = RunTool({"-sf", "5", "-i", "in.shp", "-o", "out.shp"}, scratch.Work());
  EXPECT_EQ(result.err, row.err);
  ASSERT_EQ(result.status, row.status);
  if (row.status != 0) {
    EXPECT_FALSE(fs::exists(scratch.Work() / "out.shp"));
    return;
  }
  // The points the diagram is of: the bulk, and the far ones floats hold.
  std::vector<float> xs, ys;
  for (const Point& p : points) {
    if (!std::isfinite(static_cast<float>(p[0])) || !std::isfinite(static_cast<float>(p[1]))) continue;
    xs.push_back(static_cast<float>(p[0]));
    ys.push_back(static_cast<float>(p[1]));
  }
  const NearestSites nearest(xs, ys);
  const EdgeSet written = ReadEdgeSet(scratch.Work() / "out");
  ASSERT_GT(written.segments.size(), row.bulk.size());
  int wrong = 0;
  for (const Segment& s : written.segments) {
    if (s[0] == s[2] && s[1] == s[3]) continue;
    const auto [d1, d2] = nearest.TwoNearest((s[0] + s[2]) / 2, (s[1] + s[3]) / 2);
    // Floats at the bulk's 1000 units, or at the distance of the far point.
    wrong += !(d2 - d1 <= 1e-3 + 1e-6 * d1);
  }
  EXPECT_EQ(wrong, 0) << "of " << written.segments.size() << " edges";
}

INSTANTIATE_TEST_SUITE_P(Cases, FarRange, testing::ValuesIn(kCases), RowName());

}  // namespace
