// -clip: a polygon mask in place of the rectangle, for edges and cells.
//
// The mask here is a concave island with a lake (a hole) and a second, small
// island; points lie on both, around them and far outside. Edges must lie in
// the mask; cells cut by it must be valid, must not overlap, must cover it, and
// must each match GEOS's own Voronoi cell of the point cut by the same mask.
#include <gtest/gtest.h>
#include <shapefil.h>

#include <cmath>
#include <random>

#include "CellFixtures.h"
#include "FolderFiles.h"
#include "ShapeFixtures.h"
#include "ToolRun.h"

namespace {

using Ring = std::vector<std::array<double, 2>>;

// Writes a Polygon shapefile of shapes, each a list of rings as the format
// wants them (outer clockwise, holes counter-clockwise).
void WriteMask(const fs::path& stem, const std::vector<std::vector<Ring>>& shapes, int type = SHPT_POLYGON) {
  SHPHandle file = SHPCreate(stem.c_str(), type);
  ASSERT_NE(file, nullptr);
  for (const auto& rings : shapes) {
    std::vector<double> xs, ys;
    std::vector<int> starts;
    for (const Ring& ring : rings) {
      starts.push_back(static_cast<int>(xs.size()));
      for (const auto& p : ring) {
        xs.push_back(p[0]);
        ys.push_back(p[1]);
      }
    }
    SHPObject* shape = SHPCreateObject(type, -1, static_cast<int>(starts.size()), starts.data(), nullptr,
                                       static_cast<int>(xs.size()), xs.data(), ys.data(), nullptr, nullptr);
    SHPWriteObject(file, -1, shape);
    SHPDestroyObject(shape);
  }
  SHPClose(file);
}

// A C-shaped island (its bay opens to the east) with a square lake, and a
// small square island north of it; outer rings clockwise, the lake not.
const std::vector<std::vector<Ring>> Islands = {
    {{{100, 100}, {100, 900}, {900, 900}, {900, 650}, {400, 650}, {400, 350}, {900, 350}, {900, 100}, {100, 100}},
     {{200, 200}, {300, 200}, {300, 300}, {200, 300}, {200, 200}}},
    {{{600, 950}, {600, 990}, {700, 990}, {700, 950}, {600, 950}}}};
constexpr double IslandsArea = 800.0 * 800 - 500 * 300 - 100 * 100 + 100 * 40;

std::vector<std::array<double, 2>> Scattered() {
  std::mt19937 random(21);
  std::uniform_real_distribution<double> along(-200, 1200);
  std::vector<std::array<double, 2>> points;
  for (int i = 0; i < 800; ++i) {
    points.push_back({std::ldexp(std::round(std::ldexp(along(random), 10)), -10),
                      std::ldexp(std::round(std::ldexp(along(random), 10)), -10)});
  }
  return points;
}

Geos::Owned MaskGeometry(const Geos& geos) {
  std::vector<GEOSGeometry*> polygons;
  for (const auto& rings : Islands) {
    std::vector<GEOSGeometry*> made;
    for (const Ring& ring : rings) {
      std::vector<double> xs, ys;
      for (const auto& p : ring) xs.push_back(p[0]), ys.push_back(p[1]);
      made.push_back(geos.Ring(xs.data(), ys.data(), static_cast<int>(xs.size())));
    }
    polygons.push_back(GEOSGeom_createPolygon_r(geos.context, made[0], made.data() + 1, static_cast<unsigned>(made.size() - 1)));
  }
  return geos.Own(GEOSGeom_createCollection_r(geos.context, GEOS_MULTIPOLYGON, polygons.data(), 2));
}

class ClipTest : public testing::Test {
 protected:
  void SetUp() override {
    WritePoints(scratch.Work() / "in", points);
    WriteMask(scratch.Work() / "mask", Islands);
  }
  ScratchDir scratch;
  const std::vector<std::array<double, 2>> points = Scattered();
  Geos geos;
};

TEST_F(ClipTest, EdgesLieInTheMaskAndKeepTheirPoints) {
  const ProgramResult run = RunTool({"-fid", "-clip", "mask.shp", "-i", "in.shp", "-o", "e.shp"}, scratch.Work());
  ASSERT_EQ(run.status, 0) << run.err;
  const Geos::Owned mask = MaskGeometry(geos);
  SHPHandle shapes = SHPOpen((scratch.Work() / "e.shp").c_str(), "rb");
  DBFHandle table = DBFOpen((scratch.Work() / "e.dbf").c_str(), "rb");
  ASSERT_NE(shapes, nullptr);
  int count = 0;
  SHPGetInfo(shapes, &count, nullptr, nullptr, nullptr);
  ASSERT_GT(count, 100);
  for (int i = 0; i < count; ++i) {
    SHPObject* shape = SHPReadObject(shapes, i);
    ASSERT_EQ(shape->nVertices, 2);
    EXPECT_EQ(DBFReadIntegerAttribute(table, i, 0), i);
    for (int v = 0; v < 2; ++v) {
      const Geos::Owned point = geos.Own(GEOSGeom_createPointFromXY_r(geos.context, shape->padfX[v], shape->padfY[v]));
      double distance = 0;
      GEOSDistance_r(geos.context, mask.get(), point.get(), &distance);
      EXPECT_LE(distance, 1e-4) << "edge " << i << " vertex " << v;
    }
    const double dx = shape->padfX[1] - shape->padfX[0], dy = shape->padfY[1] - shape->padfY[0];
    EXPECT_GT(std::hypot(dx, dy), 0) << "edge " << i;
    // A piece keeps the two points of its edge: its middle is as far from both.
    const double mx = (shape->padfX[0] + shape->padfX[1]) / 2, my = (shape->padfY[0] + shape->padfY[1]) / 2;
    const auto& left = points[static_cast<size_t>(DBFReadIntegerAttribute(table, i, 2))];
    const auto& right = points[static_cast<size_t>(DBFReadIntegerAttribute(table, i, 3))];
    EXPECT_NEAR(std::hypot(left[0] - mx, left[1] - my), std::hypot(right[0] - mx, right[1] - my), 1e-3) << "edge " << i;
    SHPDestroyObject(shape);
  }
  SHPClose(shapes);
  DBFClose(table);
}

// The edge x = 500 between the first two points runs up from a vertex far below
// the mask and crosses the C-shaped mask's two arms.
TEST(Clip, ConcaveMaskGivesAnEdgeTwoPieces) {
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", {{400, 500}, {600, 500}, {500, -1000}});
  WriteMask(scratch.Work() / "mask", {{{{100, 100}, {100, 900}, {900, 900}, {900, 650}, {400, 650}, {400, 350},
                                        {900, 350}, {900, 100}, {100, 100}}}});
  const ProgramResult run = RunTool({"-clip", "mask.shp", "-i", "in.shp", "-o", "e.shp"}, scratch.Work());
  ASSERT_EQ(run.status, 0) << run.err;
  const EdgeSet edges = ReadEdgeSet(scratch.Work() / "e.shp", scratch.Work() / "e.dbf");
  ASSERT_EQ(edges.segments.size(), 2u);
  EXPECT_EQ(Describe(Unordered(edges.segments)), Describe(Unordered({{500, 100, 500, 350}, {500, 650, 500, 900}})));
}

TEST_F(ClipTest, CellsAreCutValidAndCoverTheMask) {
  const ProgramResult run = RunTool({"-cells", "-clip", "mask.shp", "-i", "in.shp", "-o", "c.shp"}, scratch.Work());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<Cell> cells = ReadCells(scratch.Work() / "c");
  const Geos::Owned mask = MaskGeometry(geos);

  std::vector<GEOSGeometry*> sites;
  for (const auto& p : points) sites.push_back(GEOSGeom_createPointFromXY_r(geos.context, p[0], p[1]));
  const Geos::Owned multiPoint = geos.Own(GEOSGeom_createCollection_r(geos.context, GEOS_MULTIPOINT, sites.data(), static_cast<unsigned>(sites.size())));
  const Geos::Owned diagram = geos.Own(GEOSVoronoiDiagram_r(geos.context, multiPoint.get(), mask.get(), 0.0, 0));
  ASSERT_NE(diagram, nullptr);

  double total = 0, weights = 0;
  std::vector<GEOSGeometry*> all;
  for (const Cell& cell : cells) {
    Geos::Owned shape = CellGeometry(geos, cell);
    ASSERT_EQ(GEOSisValid_r(geos.context, shape.get()), 1) << "record " << cell.record;
    const double area = geos.Area(shape.get());
    EXPECT_NEAR(cell.area, area, 1e-9 * area) << "record " << cell.record;
    total += area;
    weights += cell.weight;
    const auto& point = points[static_cast<size_t>(cell.record)];
    const Geos::Owned site = geos.Own(GEOSGeom_createPointFromXY_r(geos.context, point[0], point[1]));
    const GEOSGeometry* peer = nullptr;
    for (int k = 0; k < GEOSGetNumGeometries_r(geos.context, diagram.get()) && peer == nullptr; ++k) {
      const GEOSGeometry* candidate = GEOSGetGeometryN_r(geos.context, diagram.get(), k);
      if (GEOSContains_r(geos.context, candidate, site.get()) == 1) peer = candidate;
    }
    ASSERT_NE(peer, nullptr) << "record " << cell.record;
    const Geos::Owned expected = geos.Own(GEOSIntersection_r(geos.context, peer, mask.get()));
    const Geos::Owned difference = geos.Own(GEOSSymDifference_r(geos.context, shape.get(), expected.get()));
    double perimeter = 0;
    GEOSLength_r(geos.context, shape.get(), &perimeter);
    EXPECT_LE(geos.Area(difference.get()), 1e-6 * area + std::ldexp(1400.0, -21) * perimeter) << "record " << cell.record;
    all.push_back(shape.release());
  }
  // No overlap and no gap: the union's area is the sum, and the mask's.
  const Geos::Owned collection = geos.Own(GEOSGeom_createCollection_r(geos.context, GEOS_GEOMETRYCOLLECTION, all.data(), static_cast<unsigned>(all.size())));
  const Geos::Owned covered = geos.Own(GEOSUnaryUnion_r(geos.context, collection.get()));
  EXPECT_NEAR(geos.Area(covered.get()), total, 1e-7 * total);
  EXPECT_NEAR(total, IslandsArea, 1e-7 * IslandsArea);
  EXPECT_NEAR(weights, 1.0, 1e-9);
  // Some cells reach in from points outside, some are cut into several parts.
  const auto outside = [&](const Cell& cell) {
    const auto& p = points[static_cast<size_t>(cell.record)];
    const Geos::Owned site = geos.Own(GEOSGeom_createPointFromXY_r(geos.context, p[0], p[1]));
    return GEOSIntersects_r(geos.context, mask.get(), site.get()) == 0;
  };
  EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), outside));
  EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [](const Cell& c) { return c.partStarts.size() > 1; }));
}

// Masks the run cannot use end it before any output, with a message naming why.
struct BadMask {
  const char* name;
  std::function<void(const fs::path& stem)> write;
  const char* message;
};

void PrintTo(const BadMask& row, std::ostream* os) { *os << row.name; }

class BadMasks : public testing::TestWithParam<BadMask> {};

TEST_P(BadMasks, StopTheRun) {
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", {{0, 0}, {10, 0}, {5, 8}});
  GetParam().write(scratch.Work() / "mask");
  const ProgramResult run = RunTool({"-cells", "-clip", "mask.shp", "-i", "in.shp", "-o", "c.shp"}, scratch.Work());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, std::string(GetParam().message) + "\n");
  for (const std::string& name : ListFiles(scratch.Work())) EXPECT_NE(name.rfind("c.", 0), 0u) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Clip, BadMasks,
    testing::Values(
        BadMask{"Missing", [](const fs::path&) {}, "Unable to open: mask.shp"},
        BadMask{"OfPoints", [](const fs::path& stem) { WritePoints(stem, {{0, 0}}); },
                "The clip mask is not of a polygon type: mask.shp"},
        BadMask{"Empty", [](const fs::path& stem) { WriteMask(stem, {}); }, "The clip mask holds no polygon: mask.shp"},
        BadMask{"BowTie",
                [](const fs::path& stem) { WriteMask(stem, {{{{0, 0}, {0, 10}, {10, 0}, {10, 10}, {0, 0}}}}); },
                "Invalid polygon in the clip mask: shape 0 (Self-intersection[5 5])"}),
    [](const testing::TestParamInfo<BadMask>& info) { return std::string(info.param.name); });

TEST(Clip, MarginAndOtherCoordinateSystemWarn) {
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", {{0, 0}, {10, 0}, {5, 8}});
  WriteMask(scratch.Work() / "mask", {{{{-1, -1}, {-1, 9}, {11, 9}, {11, -1}, {-1, -1}}}}, SHPT_POLYGONZ);
  WriteFile(scratch.Work() / "in.prj", "PROJCS[\"one\"]");
  WriteFile(scratch.Work() / "mask.prj", "GEOGCS[\"other\"]");
  const ProgramResult run = RunTool({"-sf", "10", "-clip", "mask.shp", "-i", "in.shp", "-o", "e.shp"}, scratch.Work());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "-sf has no meaning with -clip. Will use the mask's bounds!\n"
            "The clip mask is in another coordinate system than the input: mask.shp\n");
}

}  // namespace
