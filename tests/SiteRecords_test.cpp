// -fid: each edge names the input records of the points on its two sides,
// with the float meeting's ends and with -exact's.
//
// Checked against what the fields mean, with no knowledge of the sweep: for every
// edge of positive length, the LEFT_FID point lies strictly left of the edge
// walked from its first vertex to its second and the RIGHT_FID point strictly
// right, both are equally far from the edge's midpoint, and no input point is
// nearer to it (brute force). An edge of length 0 names the smaller record
// first. Coincident points are named by their lowest record, and records that
// were skipped still count, so the numbers are those GIS software shows.
#include <gtest/gtest.h>
#include <shapefil.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "ShapeFixtures.h"
#include "ToolRun.h"

namespace {

struct PointSetCase {
  const char* name;
  std::vector<Record> records;
};

void PrintTo(const PointSetCase& row, std::ostream* os) { *os << row.name; }

// Record 1 is skipped (not finite), so every later record number differs from
// the point's place among the usable ones.
std::vector<Record> WithSkippedRecord(const std::vector<std::array<double, 2>>& points) {
  std::vector<Record> records;
  for (const auto& p : points) {
    records.push_back(PointAt(p[0], p[1]));
    if (records.size() == 1) records.push_back(PointAt(NAN, 0));
  }
  return records;
}

std::vector<std::array<double, 2>> Uniform(int count, double originX, double originY,
                                           double extent, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> along(0, extent);
  std::vector<std::array<double, 2>> points(static_cast<size_t>(count));
  for (auto& p : points) p = {originX + along(random), originY + along(random)};
  return points;
}

std::vector<std::array<double, 2>> Clustered(int count) {
  std::mt19937 random(7);
  std::normal_distribution<double> spread(0, 3);
  std::uniform_real_distribution<double> centre(0, 1000);
  std::vector<std::array<double, 2>> points;
  while (static_cast<int>(points.size()) < count) {
    const double cx = centre(random), cy = centre(random);
    for (int k = 0; k < 50; ++k) points.push_back({cx + spread(random), cy + spread(random)});
  }
  return points;
}

std::vector<std::array<double, 2>> Grid(int side) {
  std::vector<std::array<double, 2>> points;
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) points.push_back({10.0 * i, 10.0 * j});
  }
  return points;
}

std::vector<std::array<double, 2>> Collinear(int count) {
  std::vector<std::array<double, 2>> points;
  for (int i = 0; i < count; ++i) points.push_back({3.0 * i, 2.0 * i + 1});
  return points;
}

// Every third point repeats an earlier one, so groups' lowest records are spread.
std::vector<std::array<double, 2>> WithDuplicates(int count) {
  std::vector<std::array<double, 2>> points = Uniform(count, 0, 0, 100, 11);
  for (size_t i = 2; i < points.size(); i += 3) points[i] = points[i / 2];
  return points;
}

struct FidEdge {
  double x1, y1, x2, y2;
  int left, right;
};

std::vector<FidEdge> ReadFidEdges(const fs::path& stem) {
  std::vector<FidEdge> edges;
  const ShapeSet set = ReadShapeSet(stem);
  EXPECT_TRUE(set.opened);
  const int left = set.Field("LEFT_FID");
  const int right = set.Field("RIGHT_FID");
  EXPECT_EQ(left, 2);
  EXPECT_EQ(right, 3);
  if (!set.opened || left < 0 || right < 0) return edges;
  for (size_t i = 0; i < set.shapes.size(); ++i) {
    const ShapeSet::Shape& shape = set.shapes[i];
    EXPECT_EQ(shape.xs.size(), 2u) << "edge " << i;
    if (shape.xs.size() != 2) continue;
    edges.push_back({shape.xs[0], shape.ys[0], shape.xs[1], shape.ys[1], set.Integer(i, left), set.Integer(i, right)});
  }
  return edges;
}

class SiteRecords : public testing::TestWithParam<std::tuple<PointSetCase, bool>> {};

TEST_P(SiteRecords, NameThePointsOnEachSide) {
  const auto& [points, exactEnds] = GetParam();
  const std::vector<Record>& records = points.records;
  ScratchDir scratch;
  WriteShapes(scratch.Work() / "in", SHPT_POINT, records);
  std::vector<std::string> arguments = {"-fid", "-sf", "5", "-i", "in.shp", "-o", "out.shp"};
  if (exactEnds) arguments.push_back("-exact");
  const ProgramResult run = RunTool(arguments, scratch.Work());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<FidEdge> edges = ReadFidEdges(scratch.Work() / "out");
  ASSERT_FALSE(edges.empty());

  // The record that names each point: the lowest of those at its place.
  std::map<std::pair<double, double>, int> lowest;
  double minX = INFINITY, maxX = -INFINITY;
  for (int r = 0; r < static_cast<int>(records.size()); ++r) {
    const double x = records[r].xs[0], y = records[r].ys[0];
    if (!std::isfinite(x)) continue;
    lowest.emplace(std::make_pair(x, y), r);
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
  }
  std::vector<std::array<double, 2>> sites;
  std::map<int, std::array<double, 2>> named;
  for (const auto& [place, record] : lowest) {
    sites.push_back({place.first, place.second});
    named[record] = {place.first, place.second};
  }
  const double tolerance = std::ldexp(std::max(maxX - minX, std::fabs(maxX)), -18);

  for (size_t i = 0; i < edges.size(); ++i) {
    const FidEdge& e = edges[i];
    ASSERT_EQ(named.count(e.left), 1u) << "edge " << i << ": LEFT_FID " << e.left;
    ASSERT_EQ(named.count(e.right), 1u) << "edge " << i << ": RIGHT_FID " << e.right;
    const double dx = e.x2 - e.x1, dy = e.y2 - e.y1;
    if (dx == 0 && dy == 0) {
      EXPECT_LT(e.left, e.right) << "edge " << i << " of length 0";
      continue;
    }
    const auto side = [&](const std::array<double, 2>& p) { return dx * (p[1] - e.y1) - dy * (p[0] - e.x1); };
    const std::array<double, 2> left = named[e.left], right = named[e.right];
    EXPECT_GT(side(left), 0) << "edge " << i << ": LEFT_FID " << e.left << " is not on its left";
    EXPECT_LT(side(right), 0) << "edge " << i << ": RIGHT_FID " << e.right << " is not on its right";
    const double mx = (e.x1 + e.x2) / 2, my = (e.y1 + e.y2) / 2;
    const auto distance = [&](const std::array<double, 2>& p) { return std::hypot(p[0] - mx, p[1] - my); };
    const double nearest = std::min(distance(left), distance(right));
    EXPECT_NEAR(distance(left), distance(right), tolerance) << "edge " << i;
    for (const auto& p : sites) {
      ASSERT_GE(distance(p), nearest - tolerance)
          << "edge " << i << ": a point nearer to its midpoint than both its named points";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    PointSets, SiteRecords,
    testing::Combine(
        testing::Values(PointSetCase{"Uniform", WithSkippedRecord(Uniform(2000, 0, 0, 1000, 1))},
                        PointSetCase{"Clustered", WithSkippedRecord(Clustered(2000))},
                        PointSetCase{"Grid", WithSkippedRecord(Grid(30))},
                        PointSetCase{"Collinear", WithSkippedRecord(Collinear(200))},
                        PointSetCase{"Duplicates", WithSkippedRecord(WithDuplicates(1500))},
                        PointSetCase{"UtmOffset", WithSkippedRecord(Uniform(2000, 500000, 4500000, 1000, 3))}),
        testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<PointSetCase, bool>>& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_exact" : "");
    });

// GIS software reads the two fields as the whole numbers they are.
TEST(SiteRecordsFields, ReadByOgrinfo) {
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", {{0, 0}, {1, 0}, {0, 1}});
  ASSERT_EQ(RunTool({"-fid", "-i", "in.shp", "-o", "out.shp"}, scratch.Work()).status, 0);
  const ProgramResult info = RunProgram(OGRINFO_BINARY, {"-al", "out.shp"}, scratch.Work());
  ASSERT_EQ(info.status, 0) << info.err;
  for (const char* expected : {"LEFT_FID: Integer64 (10.0)\n", "RIGHT_FID: Integer64 (10.0)\n",
                               "  LEFT_FID (Integer64) = ", "  RIGHT_FID (Integer64) = "}) {
    EXPECT_NE(info.out.find(expected), std::string::npos) << expected << "\n" << info.out;
  }
}

}  // namespace
