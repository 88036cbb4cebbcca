// -delaunay: the triangles judged by their meaning, exactly.
//
// Every point lies on a lattice of 2^-10 units, so the tool's floats hold it
// and 1024 times it is an integer: the in-circle and orientation tests below
// are exact in 128-bit integers. No point may lie inside a triangle's
// circumcircle; the triangles, each counter-clockwise from its lowest record,
// must tile the convex hull (their areas add up to GEOS's hull, and no directed
// side comes twice, so none overlap); on sets without four points on one circle
// they are scipy's Delaunay triangles (python3-scipy).
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "CellFixtures.h"
#include "LatticeSets.h"
#include "ShapeFixtures.h"
#include "ToolRun.h"

namespace {

__int128 Whole(double value) { return static_cast<__int128>(std::ldexp(value, 10)); }

// A grid whose every square has four points on one circle, in shuffled order.
Points Grid() {
  Points points = SquareGrid(40, 7);
  std::shuffle(points.begin(), points.end(), std::mt19937(3));
  return points;
}

// Every lattice point of the circle x^2 + y^2 = 1105^2 (108 of them, all on one
// circle), with uniform points inside and some of them repeated.
Points Circles() {
  Points points;
  for (int x = -1105; x <= 1105; ++x) {
    const int y = static_cast<int>(std::lround(std::sqrt(1105.0 * 1105 - double(x) * x)));
    if (x * x + y * y != 1105 * 1105) continue;
    points.push_back({double(x), double(y)});
    if (y != 0) points.push_back({double(x), double(-y)});
  }
  // Three circles of twelve points each, centred around the grid: (5, 12, 13).
  for (const Point& centre : {Point{-300, 0}, Point{300, 200}, Point{0, -400}}) {
    for (int sx : {-1, 1}) {
      for (int sy : {-1, 1}) {
        points.push_back({centre[0] + sx * 5 * 13, centre[1] + sy * 12 * 13});
        points.push_back({centre[0] + sx * 12 * 13, centre[1] + sy * 5 * 13});
        points.push_back({centre[0] + sx * 13 * 13, centre[1]});
        points.push_back({centre[0], centre[1] + sy * 13 * 13});
      }
    }
  }
  for (const Point& p : LatticeUniform(1500, 1400, 5)) {
    if (std::hypot(p[0] - 700, p[1] - 700) < 1000) points.push_back({p[0] - 700, p[1] - 700});
  }
  return points;
}

// The sign of the turn a -> b -> c, exactly.
int Turn(const Point& a, const Point& b, const Point& c) {
  const __int128 turn =
      (Whole(b[0]) - Whole(a[0])) * (Whole(c[1]) - Whole(a[1])) - (Whole(b[1]) - Whole(a[1])) * (Whole(c[0]) - Whole(a[0]));
  return turn > 0 ? 1 : turn < 0 ? -1 : 0;
}

// +1 when d lies inside the circle through a, b, c (counter-clockwise), 0 on it.
int InCircle(const Point& a, const Point& b, const Point& c, const Point& d) {
  const __int128 ax = Whole(a[0]) - Whole(d[0]), ay = Whole(a[1]) - Whole(d[1]);
  const __int128 bx = Whole(b[0]) - Whole(d[0]), by = Whole(b[1]) - Whole(d[1]);
  const __int128 cx = Whole(c[0]) - Whole(d[0]), cy = Whole(c[1]) - Whole(d[1]);
  const __int128 det = (ax * ax + ay * ay) * (bx * cy - cx * by) - (bx * bx + by * by) * (ax * cy - cx * ay) +
                       (cx * cx + cy * cy) * (ax * by - bx * ay);
  return det > 0 ? 1 : det < 0 ? -1 : 0;
}

struct Triangles {
  std::vector<std::array<int, 3>> records;
  std::vector<double> areas;
  std::vector<ShapeSet::Shape> shapes;
};

Triangles ReadTriangles(const fs::path& stem) {
  const ShapeSet set = ReadShapeSet(stem);
  EXPECT_EQ(set.shapeType, 5) << "Polygon";
  EXPECT_EQ(set.layout, "POINTA N 10.0; POINTB N 10.0; POINTC N 10.0; AREA N 24.15; ");
  Triangles triangles;
  for (size_t k = 0; k < set.shapes.size(); ++k) {
    triangles.records.push_back({set.Integer(k, 0), set.Integer(k, 1), set.Integer(k, 2)});
    triangles.areas.push_back(set.Real(k, 3));
  }
  triangles.shapes = set.shapes;
  return triangles;
}

// The sorted record triples scipy's Delaunay gives for the points.
std::set<std::array<int, 3>> ScipyTriangles(const Points& points, const fs::path& work) {
  {
    std::ofstream out(work / "points.txt");
    out.precision(17);
    for (const Point& p : points) out << p[0] << ' ' << p[1] << '\n';
  }
  const char* const script = R"(
import numpy, scipy.spatial
points = numpy.loadtxt("points.txt")
for simplex in scipy.spatial.Delaunay(points).simplices:
    print(*sorted(int(k) for k in simplex))
)";
  const ProgramResult run = RunProgram(PYTHON3_BINARY, {"-c", script}, work);
  EXPECT_EQ(run.status, 0) << "python3-scipy triangulates: " << run.err;
  std::set<std::array<int, 3>> triples;
  std::istringstream lines(run.out);
  std::array<int, 3> t{};
  while (lines >> t[0] >> t[1] >> t[2]) triples.insert(t);
  return triples;
}

struct DelaunayCase {
  const char* name;
  Points points;
  bool cocircular;  // four or more points on one circle: no single answer to compare
};

void PrintTo(const DelaunayCase& row, std::ostream* os) { *os << row.name; }

class DelaunayTest : public testing::TestWithParam<DelaunayCase> {};

TEST_P(DelaunayTest, TrianglesHaveEmptyCirclesAndTileTheHull) {
  const Points& points = GetParam().points;
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", points);
  const ProgramResult run = RunTool({"-delaunay", "-i", "in.shp", "-o", "tri.shp"}, scratch.Work());
  ASSERT_EQ(run.status, 0) << run.err;
  const Triangles triangles = ReadTriangles(scratch.Work() / "tri");
  ASSERT_FALSE(triangles.records.empty());

  // Each place once, named by its lowest record.
  std::map<Point, int> first;
  for (int r = 0; r < static_cast<int>(points.size()); ++r) first.emplace(points[static_cast<size_t>(r)], r);

  std::set<std::pair<int, int>> sides;
  double total = 0;
  for (size_t t = 0; t < triangles.records.size(); ++t) {
    const auto& [a, b, c] = triangles.records[t];
    const Point &pa = points[static_cast<size_t>(a)], &pb = points[static_cast<size_t>(b)],
                &pc = points[static_cast<size_t>(c)];
    ASSERT_TRUE(first.at(pa) == a && first.at(pb) == b && first.at(pc) == c) << "triangle " << t;
    EXPECT_TRUE(a < b && a < c) << "triangle " << t << " starts from its lowest record";
    ASSERT_EQ(Turn(pa, pb, pc), 1) << "triangle " << t << " runs counter-clockwise";
    for (const auto& side : {std::make_pair(a, b), std::make_pair(b, c), std::make_pair(c, a)}) {
      EXPECT_TRUE(sides.insert(side).second) << "side " << side.first << "-" << side.second << " twice: overlap";
    }
    const ShapeSet::Shape& shape = triangles.shapes[t];
    EXPECT_EQ(shape.xs, (std::vector<double>{pa[0], pc[0], pb[0], pa[0]})) << "triangle " << t;
    EXPECT_EQ(shape.ys, (std::vector<double>{pa[1], pc[1], pb[1], pa[1]})) << "triangle " << t;
    const double area = ((pb[0] - pa[0]) * (pc[1] - pa[1]) - (pb[1] - pa[1]) * (pc[0] - pa[0])) / 2;
    EXPECT_NEAR(triangles.areas[t], area, 1e-9 * area) << "triangle " << t;
    total += area;
    for (const auto& [place, record] : first) {
      if (record != a && record != b && record != c) {
        ASSERT_LE(InCircle(pa, pb, pc, place), 0) << "record " << record << " inside the circle of triangle " << t;
      }
    }
  }

  Geos geos;
  std::vector<GEOSGeometry*> sites;
  for (const auto& [place, record] : first) sites.push_back(GEOSGeom_createPointFromXY_r(geos.context, place[0], place[1]));
  const Geos::Owned multiPoint = geos.Own(
      GEOSGeom_createCollection_r(geos.context, GEOS_MULTIPOINT, sites.data(), static_cast<unsigned>(sites.size())));
  const Geos::Owned hull = geos.Own(GEOSConvexHull_r(geos.context, multiPoint.get()));
  EXPECT_NEAR(total, geos.Area(hull.get()), 1e-12 * total) << "the triangles cover the hull";

  if (!GetParam().cocircular) {
    std::set<std::array<int, 3>> ours;
    for (auto t : triangles.records) {
      std::sort(t.begin(), t.end());
      ours.insert(t);
    }
    EXPECT_EQ(ours, ScipyTriangles(points, scratch.Work()));
  }
}

INSTANTIATE_TEST_SUITE_P(PointSets, DelaunayTest,
                         testing::Values(DelaunayCase{"Uniform", LatticeUniform(3000, 1000, 1), false},
                                         DelaunayCase{"Clustered", LatticeClusters(30, 60), false},
                                         DelaunayCase{"Grid", Grid(), true}, DelaunayCase{"Circles", Circles(), true}),
                         [](const testing::TestParamInfo<DelaunayCase>& info) { return std::string(info.param.name); });

// Each grid square (four points on one circle) is cut by the diagonal from
// its lowest record, whichever corner that is: both its triangles start there.
TEST(Delaunay, CocircularPolygonsAreFannedFromTheirLowestRecord) {
  ScratchDir scratch;
  for (const bool flipped : {false, true}) {
    const auto record = [&](int i, int j) { return i * 6 + (flipped ? 5 - j : j); };
    Points points;
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) points.push_back({10.0 * i, 10.0 * (flipped ? 5 - j : j)});
    }
    WritePoints(scratch.Work() / "in", points);
    ASSERT_EQ(RunTool({"-delaunay", "-i", "in.shp", "-o", "tri.shp"}, scratch.Work()).status, 0);
    const Triangles triangles = ReadTriangles(scratch.Work() / "tri");
    ASSERT_EQ(triangles.records.size(), 50u) << "two triangles per square";
    for (const auto& t : triangles.records) {
      int i0 = 5, j0 = 5;
      for (int r : t) {
        i0 = std::min(i0, static_cast<int>(points[static_cast<size_t>(r)][0] / 10));
        j0 = std::min(j0, static_cast<int>(points[static_cast<size_t>(r)][1] / 10));
      }
      const int lowest = std::min({record(i0, j0), record(i0 + 1, j0), record(i0, j0 + 1), record(i0 + 1, j0 + 1)});
      EXPECT_EQ(t[0], lowest) << "square " << i0 << "," << j0 << (flipped ? " flipped" : "");
    }
  }
}

// With a mask the triangles are cut to it, and their areas add up to the part
// of the hull inside it; through GDAL they are the same.
TEST(Delaunay, CutToTheMaskAndWrittenThroughGdal) {
  ScratchDir scratch;
  const Points points = LatticeUniform(500, 1000, 9);
  WritePoints(scratch.Work() / "in", points);
  WritePolygonShapes(scratch.Work() / "mask", {{{{200, 200}, {200, 700}, {600, 700}, {600, 200}, {200, 200}}}});
  ASSERT_EQ(RunTool({"-delaunay", "-clip", "mask.shp", "-i", "in.shp", "-o", "cut.shp"}, scratch.Work()).status, 0);
  const Triangles cut = ReadTriangles(scratch.Work() / "cut");
  double total = 0;
  for (double area : cut.areas) total += area;
  EXPECT_NEAR(total, 400.0 * 500.0, 1e-6) << "the mask lies inside the hull";

  ASSERT_EQ(RunTool({"-delaunay", "-i", "in.shp", "-o", "tri.shp"}, scratch.Work()).status, 0);
  const ProgramResult gpkg = RunTool({"-delaunay", "-i", "in.shp", "-o", "tri.gpkg"}, scratch.Work());
  ASSERT_EQ(gpkg.status, 0) << gpkg.err;
  const ProgramResult info = RunProgram(OGRINFO_BINARY, {"-al", "-q", "tri.gpkg"}, scratch.Work());
  ASSERT_EQ(info.status, 0) << info.err;
  const Triangles whole = ReadTriangles(scratch.Work() / "tri");
  const std::string& text = info.out;
  size_t features = 0;
  for (size_t at = text.find("POINTA (Integer) = "); at != std::string::npos; at = text.find("POINTA (Integer) = ", at + 1)) {
    ++features;
  }
  EXPECT_EQ(features, whole.records.size());
  const auto& [a, b, c] = whole.records.back();
  std::ostringstream last;
  last << "POINTA (Integer) = " << a << "\n  POINTB (Integer) = " << b << "\n  POINTC (Integer) = " << c;
  EXPECT_NE(text.find(last.str()), std::string::npos) << text.substr(text.size() - 400);
}

}  // namespace
