// -cells: every point's cell as a polygon with the point's record and attributes.
//
// The cells are judged against GEOS's own Voronoi polygons of the same points
// (cut to the same rectangle), shape by shape, and as a whole: valid by GEOS,
// tiling the rectangle, each holding its point. The attributes are judged by
// their bytes against the input's table.
#include <geos_c.h>
#include <gtest/gtest.h>
#include <shapefil.h>

#include <cmath>
#include <cstdarg>
#include <functional>
#include <map>
#include <memory>
#include <random>

#include "CellFixtures.h"
#include "FolderFiles.h"
#include "LatticeSets.h"
#include "ShapeFixtures.h"
#include "ToolRun.h"

namespace {

// The single point at (100000, 100000) stretches the extent, and the rounding allowance in the
// test below grows with it: an extent of about 100000 gives a step near 0.05.
Points FarOutlier() {
  Points points = LatticeUniform(500, 10, 13);
  points.push_back({1e5, 1e5});
  return points;
}

struct CellCase {
  const char* name;
  Points points;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// CellCase; failures then show the name instead of raw bytes.
void PrintTo(const CellCase& row, std::ostream* os) { *os << row.name; }

class CellsTest : public testing::TestWithParam<CellCase> {};

TEST_P(CellsTest, MatchGeosAndTileTheRectangle) {
  const Points& points = GetParam().points;
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", points);
  const ProgramResult run = RunTool({"-cells", "-sf", "5", "-i", "in.shp", "-o", "cells.shp"}, scratch.Work());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<Cell> cells = ReadCells(scratch.Work() / "cells");

  // The 5 must equal the -sf value given to the tool above, or the expected rectangle is not the
  // one the cells were cut to.
  const auto [left, bottom, right, top] = WidenedBounds(BoundsOf(points), 5);
  // A float rounding of the points' own extent, along a cell's border.
  const double step = std::ldexp(std::max(right - left, top - bottom), -21);

  // The first record at each place names it; the others share its cell.
  std::map<std::pair<double, double>, int> first;
  // emplace keeps an entry that is already there, so for a place shared by records 3 and 7 the map
  // holds 3.
  for (int r = 0; r < static_cast<int>(points.size()); ++r) first.emplace(std::make_pair(points[r][0], points[r][1]), r);
  ASSERT_EQ(cells.size(), first.size());

  Geos geos;
  std::vector<GEOSGeometry*> sites;
  for (const auto& [place, record] : first) sites.push_back(GEOSGeom_createPointFromXY_r(geos.context, place.first, place.second));
  // The collection takes over the point geometries, so sites must not free them; only the array of
  // pointers stays with the vector.
  const Geos::Owned multiPoint = geos.Own(GEOSGeom_createCollection_r(geos.context, GEOS_MULTIPOINT, sites.data(), static_cast<unsigned>(sites.size())));
  const Geos::Owned rect = geos.Own(GEOSGeom_createRectangle_r(geos.context, left, bottom, right, top));
  const Geos::Owned diagram = geos.Own(GEOSVoronoiDiagram_r(geos.context, multiPoint.get(), rect.get(), 0.0, 0));
  ASSERT_NE(diagram, nullptr);
  std::vector<Geos::Owned> peers;
  for (int i = 0; i < GEOSGetNumGeometries_r(geos.context, diagram.get()); ++i) {
    // GEOS may return a diagram reaching beyond the envelope it was given, so each cell is cut to
    // the rectangle here. The geometry from GEOSGetGeometryN_r belongs to the diagram and is not
    // owned; the intersection is new and is.
    peers.push_back(geos.Own(GEOSIntersection_r(geos.context, GEOSGetGeometryN_r(geos.context, diagram.get(), i), rect.get())));
  }

  double total = 0, weights = 0;
  // Starts below 0 so that record 0 passes the strict comparison.
  int previous = -1;
  double cellsLeft = INFINITY, cellsRight = -INFINITY, cellsBottom = INFINITY, cellsTop = -INFINITY;
  for (const Cell& cell : cells) {
    for (size_t k = 0; k < cell.xs.size(); ++k) {
      cellsLeft = std::min(cellsLeft, cell.xs[k]), cellsRight = std::max(cellsRight, cell.xs[k]);
      cellsBottom = std::min(cellsBottom, cell.ys[k]), cellsTop = std::max(cellsTop, cell.ys[k]);
    }
    const auto& point = points[static_cast<size_t>(cell.record)];
    EXPECT_EQ(first.at({point[0], point[1]}), cell.record);
    EXPECT_GT(cell.record, previous) << "cells come in record order";
    previous = cell.record;
    // Counts the records at exactly this place, the cell's own among them: a point without
    // duplicates gives 1, three records at one place give 3.
    int group = 0;
    for (const auto& p : points) group += p == point;
    EXPECT_EQ(cell.points, group) << "record " << cell.record;

    const Geos::Owned polygon = geos.Polygon(cell.xs, cell.ys);
    // Stops the test here, because the areas and overlays below mean nothing for an invalid
    // polygon.
    ASSERT_EQ(GEOSisValid_r(geos.context, polygon.get()), 1) << "record " << cell.record;
    EXPECT_EQ(cell.partStarts.size(), 1u) << "record " << cell.record;
    EXPECT_LT(TwiceSignedArea(cell), 0) << "record " << cell.record << ": outer rings run clockwise";
    EXPECT_TRUE(cell.xs.front() == cell.xs.back() && cell.ys.front() == cell.ys.back());
    const double area = geos.Area(polygon.get());
    EXPECT_NEAR(cell.area, area, 1e-9 * area) << "record " << cell.record;
    total += area;
    weights += cell.weight;
    const Geos::Owned site = geos.Own(GEOSGeom_createPointFromXY_r(geos.context, point[0], point[1]));
    // Intersects also accepts a point on the cell's border, which Contains would refuse.
    EXPECT_EQ(GEOSIntersects_r(geos.context, polygon.get(), site.get()), 1) << "record " << cell.record;

    const GEOSGeometry* peer = nullptr;
    // Looks for the GEOS cell of this site. The first one touching it is taken, a later one only
    // if it has an area, so an empty or flat cut gives way to a real cell. One with the site in
    // its interior settles the search.
    for (const Geos::Owned& candidate : peers) {
      if (GEOSIntersects_r(geos.context, candidate.get(), site.get()) == 1 &&
          (peer == nullptr || geos.Area(candidate.get()) > 0)) {
        peer = candidate.get();
        if (GEOSContains_r(geos.context, candidate.get(), site.get()) == 1) break;
      }
    }
    ASSERT_NE(peer, nullptr) << "record " << cell.record;
    // The symmetric difference is what only one of the two polygons covers, so a shift shows even
    // where both areas are equal.
    const Geos::Owned difference = geos.Own(GEOSSymDifference_r(geos.context, polygon.get(), peer));
    double perimeter = 0;
    GEOSLength_r(geos.context, polygon.get(), &perimeter);
    // The allowance is a share of the area plus a strip one step wide along the border. A 10 by 10
    // cell with a step of 0.001 may differ by 0.0001 + 0.04.
    EXPECT_LE(geos.Area(difference.get()), 1e-6 * area + step * perimeter) << "record " << cell.record;
  }
  // The cells cover the clip rectangle (as the frame's floats hold it) once.
  EXPECT_NEAR(cellsLeft, left, step);
  EXPECT_NEAR(cellsRight, right, step);
  EXPECT_NEAR(cellsBottom, bottom, step);
  EXPECT_NEAR(cellsTop, top, step);
  // Taken from the cells' own extent, because sides rounded by up to a step would exceed the 1e-9
  // allowed for the sum of areas.
  const double rectArea = (cellsRight - cellsLeft) * (cellsTop - cellsBottom);
  EXPECT_NEAR(total, rectArea, 1e-9 * rectArea);
  EXPECT_NEAR(weights, 1.0, 1e-9);
}

// The lambda makes each case's name the suffix of its test, so names must be unique and hold only
// characters googletest accepts there.
INSTANTIATE_TEST_SUITE_P(
    PointSets, CellsTest,
    testing::Values(CellCase{"Uniform", LatticeUniform(1500, 1000, 1)}, CellCase{"Clustered", LatticeClusters(20, 50)},
                    CellCase{"Grid", SquareGrid(25, 10)}, CellCase{"Collinear", CollinearPoints()},
                    CellCase{"Duplicates", WithRepeats(LatticeUniform(600, 100, 11))},
                    CellCase{"UtmOffset", LatticeUniform(1500, 1000, 3, {500000, 4500000})},
                    CellCase{"FarOutlier", FarOutlier()}),
    [](const testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

// Kept at namespace scope so that the lambdas without captures in the OddSets cases can use it.
const Points FourPoints = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};

// Three points a float step apart on a row: the middle one's cell is a sliver
// one step wide whose sides both round onto the middle point's own x. It is
// kept, valid as GIS software reads it, and the weights still add up to 1.
TEST(SliverCells, AreKeptValid) {
  ScratchDir scratch;
  // Floats from 2 up to 4 lie 2^-22 apart, so 3 - step, 3 and 3 + step are neighbouring floats.
  const double step = std::ldexp(1.0, -22);
  // The first two points give the extent its height, as the other three share y = 1.
  WritePoints(scratch.Work() / "in", {{2, 0}, {4, 2}, {3 - step, 1}, {3, 1}, {3 + step, 1}});
  const ProgramResult run = RunTool({"-cells", "-sf", "5", "-i", "in.shp", "-o", "cells.shp"}, scratch.Work());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Asks a separate reader through SQL. ST_IsValid gives 1 for a valid shape, so its sum counts
  // them, and rounding to 12 places lets the weights print as exactly 1.
  const ProgramResult answer = RunProgram(
      OGRINFO_BINARY,
      {"-ro", "-q", "cells.shp", "-dialect", "sqlite", "-sql",
       "SELECT count(*) AS cells, sum(ST_IsValid(geometry)) AS valid, round(sum(WEIGHT), 12) AS weights FROM cells"},
      scratch.Work());
  ASSERT_EQ(answer.status, 0) << answer.err;
  // The closing newline keeps "= 5" from also matching "= 50".
  for (const char* expected : {"cells (Integer) = 5\n", "valid (Integer) = 5\n", "weights (Real) = 1\n"}) {
    EXPECT_NE(answer.out.find(expected), std::string::npos) << expected << "\n" << answer.out;
  }
}

TEST(CellTable, CopiesEveryAttributeByteForByte) {
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", FourPoints);
  WriteSampleTable(scratch.Work() / "in", 4);
  const ProgramResult run = RunTool({"-cells", "-i", "in.shp", "-o", "cells.shp"}, scratch.Work());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(scratch.Work() / "cells.cpg"), "UTF-8");

  // The four cell fields come first, then the input's in their own order. The cell's area appears
  // as AREA1 beside the input's own area column.
  EXPECT_EQ(ReadShapeSet(scratch.Work() / "cells").layout,
            "INPUT_FID N 10.0; POINTS N 10.0; AREA1 N 24.15; WEIGHT N 24.15; NAME C 20.0; COUNT N 8.0; "
            "RATIO N 12.4; FLAG L 1.0; WHEN D 8.0; area N 10.2; ");
  // The copied values, byte for byte: each output row's bytes after the four cell fields.
  DBFHandle input = DBFOpen((scratch.Work() / "in.dbf").c_str(), "rb");
  DBFHandle output = DBFOpen((scratch.Work() / "cells.dbf").c_str(), "rb");
  ASSERT_NE(input, nullptr);
  ASSERT_NE(output, nullptr);
  // Adds up the widths of the input's fields: 20 + 8 + 12 + 1 + 8 + 10 = 59 bytes for this table.
  int inputLength = 0;
  for (int field = 0; field < DBFGetFieldCount(input); ++field) {
    int width = 0;
    DBFGetFieldInfo(input, field, nullptr, &width, nullptr);
    inputLength += width;
  }
  ASSERT_EQ(DBFGetRecordCount(output), 4);
  for (int r = 0; r < 4; ++r) {
    // Field 0 is INPUT_FID, so each output row is compared with the record it names, whatever the
    // order of rows.
    const int record = DBFReadIntegerAttribute(output, r, 0);
    // The 1 skips the deletion flag that opens every dBASE record, the 68 the cell fields (10 + 10
    // + 24 + 24). The tuple lies in a buffer of the handle, so it is copied into a string at once.
    const std::string copied(DBFReadTuple(output, r) + 1 + 68, static_cast<size_t>(inputLength));
    const std::string original(DBFReadTuple(input, record) + 1, static_cast<size_t>(inputLength));
    EXPECT_EQ(copied, original) << "record " << record;
  }
  DBFClose(input);
  DBFClose(output);

  // Reads the result as GIS software does: the date keeps its type, and Łódź comes out right only
  // if the bytes and the declared encoding agree.
  const ProgramResult info = RunProgram(OGRINFO_BINARY, {"-al", "cells.shp"}, scratch.Work());
  ASSERT_EQ(info.status, 0) << info.err;
  for (const char* expected : {"Geometry: Polygon\n", "AREA1: Real (24.15)\n", "WHEN: Date (10.0)\n",
                               "NAME (String) = Łódź\n", "FLAG (String) = T\n"}) {
    EXPECT_NE(info.out.find(expected), std::string::npos) << expected << "\n" << info.out;
  }
}

// What becomes of the sets that have few or no cells, and of tables that do not
// fit the shapes.
struct OddCase {
  const char* name;
  // Writes the input under stem, a path without extension, to which the shapefile's and table's
  // endings are added.
  std::function<void(const fs::path& stem)> write;
  int status;
  const char* message;  // the last line on standard error, empty for none
  int shapes;           // -1: no output at all
  // Compared only when shapes is above 0; the other cases leave it 0.
  double firstArea;
};

void PrintTo(const OddCase& row, std::ostream* os) { *os << row.name; }

class OddSets : public testing::TestWithParam<OddCase> {};

TEST_P(OddSets, EndAsUsersExpect) {
  const OddCase& c = GetParam();
  ScratchDir scratch;
  c.write(scratch.Work() / "in");
  const ProgramResult run = RunTool({"-cells", "-i", "in.shp", "-o", "cells.shp"}, scratch.Work());
  EXPECT_EQ(run.status, c.status) << run.err;
  // Cuts out the last line: "a\nb\n" loses its final newline, then everything up to the remaining
  // one, leaving "b". With a single line rfind gives npos, and npos + 1 wraps to 0, so the whole
  // line stays.
  std::string last = run.err;
  if (!last.empty()) last.pop_back();
  last = last.substr(last.rfind('\n') + 1);
  EXPECT_EQ(last, c.message);
  if (c.shapes < 0) {
    // rfind with position 0 matches only at the start of the name, so every file left must be one
    // of the input's.
    for (const std::string& name : ListFiles(scratch.Work())) EXPECT_EQ(name.rfind("in.", 0), 0u) << name;
    return;
  }
  const std::vector<Cell> cells = ReadCells(scratch.Work() / "cells");
  ASSERT_EQ(static_cast<int>(cells.size()), c.shapes);
  if (!cells.empty()) {
    EXPECT_DOUBLE_EQ(cells[0].area, c.firstArea);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, OddSets,
    testing::Values(
        OddCase{"OnePointHasTheWholeRectangle",
                [](const fs::path& stem) {
                  WritePoints(stem, {{3, 4}});
                  // A single point has no extent, so the header's bounds are overwritten, after
                  // the file exists, to give a rectangle of 10 * 5 = 50.
                  SetHeaderBounds(stem, 0, 0, 10, 5);
                },
                0, "", 1, 50.0},
        OddCase{"NoPointsGiveAnEmptyPolygonFile",
                [](const fs::path& stem) { WriteShapes(stem, SHPT_POINT, {NullRecord()}); }, 0,
                "Skipping Node No. 0 (no Point!).", 0, 0},
        OddCase{"PointsOutsideAreCountedInAWarning",
                [](const fs::path& stem) {
                  WritePoints(stem, {{1, 1}, {2, 1}, {50, 50}, {60, 50}});
                  // Leaves the last two points outside a 3 by 2 rectangle. The border between the
                  // first two runs at x = 1.5, so the first cell has 1.5 * 2 = 3.
                  SetHeaderBounds(stem, 0, 0, 3, 2);
                },
                0, "No cell inside the clip area for 2 points.", 2, 3.0},
        OddCase{"UnreadableTable",
                [](const fs::path& stem) {
                  WritePoints(stem, FourPoints);
                  WriteFile(stem.string() + ".dbf", "not a table");
                },
                1, "Unable to read the input's table: in.dbf", -1, 0},
        OddCase{"TableOfOtherLength",
                [](const fs::path& stem) {
                  WritePoints(stem, FourPoints);
                  // Three rows for four shapes: the tool must refuse before it writes any output.
                  WriteSampleTable(stem, 3);
                },
                1, "The input's table doesn't hold one record per shape: in.dbf", -1, 0}),
    [](const testing::TestParamInfo<OddCase>& info) { return std::string(info.param.name); });

}  // namespace
