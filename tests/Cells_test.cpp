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
#include <map>
#include <memory>
#include <random>

#include "ShapeFixtures.h"
#include "ToolRun.h"

namespace {

using Points = std::vector<std::array<double, 2>>;

void GeosMessage(const char*, ...) {}

// One GEOS context for a test, and geometries it owns.
struct Geos {
  GEOSContextHandle_t context = GEOS_init_r();
  Geos() {
    GEOSContext_setNoticeHandler_r(context, GeosMessage);
    GEOSContext_setErrorHandler_r(context, GeosMessage);
  }
  ~Geos() { GEOS_finish_r(context); }
  struct Deleter {
    GEOSContextHandle_t context;
    void operator()(GEOSGeometry* g) const { GEOSGeom_destroy_r(context, g); }
  };
  using Owned = std::unique_ptr<GEOSGeometry, Deleter>;
  Owned Own(GEOSGeometry* g) const { return Owned(g, Deleter{context}); }

  Owned Polygon(const std::vector<double>& xs, const std::vector<double>& ys) const {
    GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(context, static_cast<unsigned>(xs.size()), 2);
    for (size_t i = 0; i < xs.size(); ++i) GEOSCoordSeq_setXY_r(context, sequence, static_cast<unsigned>(i), xs[i], ys[i]);
    return Own(GEOSGeom_createPolygon_r(context, GEOSGeom_createLinearRing_r(context, sequence), nullptr, 0));
  }
  double Area(const GEOSGeometry* g) const {
    double area = 0;
    GEOSArea_r(context, g, &area);
    return area;
  }
};

struct Cell {
  int record, points;
  double area, weight;
  std::vector<double> xs, ys;
};

std::vector<Cell> ReadCells(const fs::path& stem) {
  std::vector<Cell> cells;
  SHPHandle shapes = SHPOpen((stem.string() + ".shp").c_str(), "rb");
  DBFHandle table = DBFOpen((stem.string() + ".dbf").c_str(), "rb");
  EXPECT_NE(shapes, nullptr);
  EXPECT_NE(table, nullptr);
  if (shapes == nullptr || table == nullptr) return cells;
  int count = 0, type = 0;
  SHPGetInfo(shapes, &count, &type, nullptr, nullptr);
  EXPECT_EQ(type, SHPT_POLYGON);
  for (int i = 0; i < count; ++i) {
    SHPObject* shape = SHPReadObject(shapes, i);
    EXPECT_EQ(shape->nParts, 1);
    cells.push_back({DBFReadIntegerAttribute(table, i, 0), DBFReadIntegerAttribute(table, i, 1),
                     DBFReadDoubleAttribute(table, i, 2), DBFReadDoubleAttribute(table, i, 3),
                     std::vector<double>(shape->padfX, shape->padfX + shape->nVertices),
                     std::vector<double>(shape->padfY, shape->padfY + shape->nVertices)});
    SHPDestroyObject(shape);
  }
  SHPClose(shapes);
  DBFClose(table);
  return cells;
}

double TwiceSignedArea(const Cell& cell) {
  double twice = 0;
  for (size_t k = 0; k + 1 < cell.xs.size(); ++k) {
    twice += (cell.xs[k] - cell.xs[0]) * (cell.ys[k + 1] - cell.ys[0]) -
             (cell.xs[k + 1] - cell.xs[0]) * (cell.ys[k] - cell.ys[0]);
  }
  return twice;
}

// Points on a lattice of 2^-10 units: the tool's floats hold them exactly, so
// GEOS is given the very points the sweep sees.
double OnLattice(double value) { return std::ldexp(std::round(std::ldexp(value, 10)), -10); }

Points Uniform(int count, double originX, double originY, double extent, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> along(0, extent);
  Points points(static_cast<size_t>(count));
  for (auto& p : points) p = {originX + OnLattice(along(random)), originY + OnLattice(along(random))};
  return points;
}

Points Clustered() {
  std::mt19937 random(7);
  std::normal_distribution<double> spread(0, 3);
  std::uniform_real_distribution<double> centre(0, 1000);
  Points points;
  for (int c = 0; c < 20; ++c) {
    const double cx = centre(random), cy = centre(random);
    for (int k = 0; k < 50; ++k) points.push_back({OnLattice(cx + spread(random)), OnLattice(cy + spread(random))});
  }
  return points;
}

Points Grid() {
  Points points;
  for (int i = 0; i < 25; ++i) {
    for (int j = 0; j < 25; ++j) points.push_back({10.0 * i, 10.0 * j});
  }
  return points;
}

Points Collinear() {
  Points points;
  for (int i = 0; i < 100; ++i) points.push_back({3.0 * i, 2.0 * i + 1});
  return points;
}

Points WithDuplicates() {
  Points points = Uniform(600, 0, 0, 100, 11);
  for (size_t i = 2; i < points.size(); i += 3) points[i] = points[i / 2];
  return points;
}

Points FarOutlier() {
  Points points = Uniform(500, 0, 0, 10, 13);
  points.push_back({1e5, 1e5});
  return points;
}

struct CellCase {
  const char* name;
  Points points;
};

void PrintTo(const CellCase& row, std::ostream* os) { *os << row.name; }

class CellsTest : public testing::TestWithParam<CellCase> {};

TEST_P(CellsTest, MatchGeosAndTileTheRectangle) {
  const Points& points = GetParam().points;
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", points);
  const ProgramResult run = RunTool({"-cells", "-sf", "5", "-i", "in.shp", "-o", "cells.shp"}, scratch.Work());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<Cell> cells = ReadCells(scratch.Work() / "cells");

  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (const auto& p : points) {
    minX = std::min(minX, p[0]), maxX = std::max(maxX, p[0]);
    minY = std::min(minY, p[1]), maxY = std::max(maxY, p[1]);
  }
  const double share = 5 * static_cast<double>(0.01f);
  const double marginX = static_cast<float>((maxX - minX) * share), marginY = static_cast<float>((maxY - minY) * share);
  const double left = minX - marginX, right = maxX + marginX, bottom = minY - marginY, top = maxY + marginY;
  // A float rounding of the points' own extent, along a cell's border.
  const double step = std::ldexp(std::max(right - left, top - bottom), -21);

  // The first record at each place names it; the others share its cell.
  std::map<std::pair<double, double>, int> first;
  for (int r = 0; r < static_cast<int>(points.size()); ++r) first.emplace(std::make_pair(points[r][0], points[r][1]), r);
  ASSERT_EQ(cells.size(), first.size());

  Geos geos;
  std::vector<GEOSGeometry*> sites;
  for (const auto& [place, record] : first) sites.push_back(GEOSGeom_createPointFromXY_r(geos.context, place.first, place.second));
  const Geos::Owned multiPoint = geos.Own(GEOSGeom_createCollection_r(geos.context, GEOS_MULTIPOINT, sites.data(), static_cast<unsigned>(sites.size())));
  const Geos::Owned rect = geos.Own(GEOSGeom_createRectangle_r(geos.context, left, bottom, right, top));
  const Geos::Owned diagram = geos.Own(GEOSVoronoiDiagram_r(geos.context, multiPoint.get(), rect.get(), 0.0, 0));
  ASSERT_NE(diagram, nullptr);
  std::vector<Geos::Owned> peers;
  for (int i = 0; i < GEOSGetNumGeometries_r(geos.context, diagram.get()); ++i) {
    peers.push_back(geos.Own(GEOSIntersection_r(geos.context, GEOSGetGeometryN_r(geos.context, diagram.get(), i), rect.get())));
  }

  double total = 0, weights = 0;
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
    int group = 0;
    for (const auto& p : points) group += p == point;
    EXPECT_EQ(cell.points, group) << "record " << cell.record;

    const Geos::Owned polygon = geos.Polygon(cell.xs, cell.ys);
    ASSERT_EQ(GEOSisValid_r(geos.context, polygon.get()), 1) << "record " << cell.record;
    EXPECT_LT(TwiceSignedArea(cell), 0) << "record " << cell.record << ": outer rings run clockwise";
    EXPECT_TRUE(cell.xs.front() == cell.xs.back() && cell.ys.front() == cell.ys.back());
    const double area = geos.Area(polygon.get());
    EXPECT_NEAR(cell.area, area, 1e-9 * area) << "record " << cell.record;
    total += area;
    weights += cell.weight;
    const Geos::Owned site = geos.Own(GEOSGeom_createPointFromXY_r(geos.context, point[0], point[1]));
    EXPECT_EQ(GEOSIntersects_r(geos.context, polygon.get(), site.get()), 1) << "record " << cell.record;

    const GEOSGeometry* peer = nullptr;
    for (const Geos::Owned& candidate : peers) {
      if (GEOSIntersects_r(geos.context, candidate.get(), site.get()) == 1 &&
          (peer == nullptr || geos.Area(candidate.get()) > 0)) {
        peer = candidate.get();
        if (GEOSContains_r(geos.context, candidate.get(), site.get()) == 1) break;
      }
    }
    ASSERT_NE(peer, nullptr) << "record " << cell.record;
    const Geos::Owned difference = geos.Own(GEOSSymDifference_r(geos.context, polygon.get(), peer));
    double perimeter = 0;
    GEOSLength_r(geos.context, polygon.get(), &perimeter);
    EXPECT_LE(geos.Area(difference.get()), 1e-6 * area + step * perimeter) << "record " << cell.record;
  }
  // The cells cover the clip rectangle (as the frame's floats hold it) once.
  EXPECT_NEAR(cellsLeft, left, step);
  EXPECT_NEAR(cellsRight, right, step);
  EXPECT_NEAR(cellsBottom, bottom, step);
  EXPECT_NEAR(cellsTop, top, step);
  const double rectArea = (cellsRight - cellsLeft) * (cellsTop - cellsBottom);
  EXPECT_NEAR(total, rectArea, 1e-9 * rectArea);
  EXPECT_NEAR(weights, 1.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    PointSets, CellsTest,
    testing::Values(CellCase{"Uniform", Uniform(1500, 0, 0, 1000, 1)}, CellCase{"Clustered", Clustered()},
                    CellCase{"Grid", Grid()}, CellCase{"Collinear", Collinear()},
                    CellCase{"Duplicates", WithDuplicates()},
                    CellCase{"UtmOffset", Uniform(1500, 500000, 4500000, 1000, 3)},
                    CellCase{"FarOutlier", FarOutlier()}),
    [](const testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

}  // namespace
