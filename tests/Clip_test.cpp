// -clip: a polygon mask in place of the rectangle, for edges and cells.
//
// The mask here is a concave island with a lake (a hole) and a second, small
// island; points lie on both, around them and far outside. Edges must lie in
// the mask; cells cut by it must be valid, must not overlap, must cover it, and
// must each match GEOS's own Voronoi cell of the point cut by the same mask.
// A mask read through GDAL cuts as its shapefile does; the warning about another
// coordinate system compares systems where either side is read through GDAL.
#include <cpl_conv.h>
#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>
#include <shapefil.h>

#include <cmath>
#include <random>
#include <sstream>

#include "CellFixtures.h"
#include "FolderFiles.h"
#include "GdalDataset.h"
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

// Writes a layer named "layer" through a GDAL driver, a feature for each WKT
// (an empty one a feature without geometry), in the system of `epsg` (0: none).
void WriteGdalLayer(const fs::path& file, const char* driver, OGRwkbGeometryType type,
                    const std::vector<std::string>& wkts, int epsg = 0) {
  UseGdal();
  const Dataset dataset(GDALCreate(GDALGetDriverByName(driver), file.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
  ASSERT_NE(dataset, nullptr) << file;
  OGRSpatialReferenceH reference = nullptr;
  if (epsg != 0) {
    reference = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(reference, epsg);
  }
  OGRLayerH layer = GDALDatasetCreateLayer(dataset.get(), "layer", reference, type, nullptr);
  if (reference != nullptr) OSRRelease(reference);
  ASSERT_NE(layer, nullptr);
  for (const std::string& wkt : wkts) {
    OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    if (!wkt.empty()) {
      OGRGeometryH geometry = nullptr;
      char* text = const_cast<char*>(wkt.c_str());
      ASSERT_EQ(OGR_G_CreateFromWkt(&text, nullptr, &geometry), OGRERR_NONE) << wkt;
      OGR_F_SetGeometryDirectly(feature, geometry);
    }
    EXPECT_EQ(OGR_L_CreateFeature(layer, feature), OGRERR_NONE);
    OGR_F_Destroy(feature);
  }
}

// The shapes as WKT polygons with a Z of 7, which the mask drops.
std::vector<std::string> PolygonsZ(const std::vector<std::vector<Ring>>& shapes) {
  std::vector<std::string> wkts;
  for (const auto& rings : shapes) {
    std::ostringstream wkt;
    wkt << "POLYGON Z (";
    for (const Ring& ring : rings) {
      wkt << (&ring == &rings.front() ? "(" : ",(");
      for (const auto& p : ring) wkt << (&p == &ring.front() ? "" : ",") << p[0] << " " << p[1] << " 7";
      wkt << ")";
    }
    wkts.push_back(wkt.str() + ")");
  }
  return wkts;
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
  const ShapeSet edges = ReadShapeSet(scratch.Work() / "e");
  ASSERT_TRUE(edges.opened);
  ASSERT_GT(edges.shapes.size(), 100u);
  ASSERT_EQ(edges.rows.size(), edges.shapes.size());
  for (size_t i = 0; i < edges.shapes.size(); ++i) {
    const ShapeSet::Shape& shape = edges.shapes[i];
    ASSERT_EQ(shape.xs.size(), 2u);
    EXPECT_EQ(edges.Integer(i, 0), static_cast<int>(i));
    for (int v = 0; v < 2; ++v) {
      const Geos::Owned point = geos.Own(GEOSGeom_createPointFromXY_r(geos.context, shape.xs[v], shape.ys[v]));
      double distance = 0;
      GEOSDistance_r(geos.context, mask.get(), point.get(), &distance);
      EXPECT_LE(distance, 1e-4) << "edge " << i << " vertex " << v;
    }
    const double dx = shape.xs[1] - shape.xs[0], dy = shape.ys[1] - shape.ys[0];
    EXPECT_GT(std::hypot(dx, dy), 0) << "edge " << i;
    // A piece keeps the two points of its edge: its middle is as far from both.
    const double mx = (shape.xs[0] + shape.xs[1]) / 2, my = (shape.ys[0] + shape.ys[1]) / 2;
    const auto& left = points[static_cast<size_t>(edges.Integer(i, 2))];
    const auto& right = points[static_cast<size_t>(edges.Integer(i, 3))];
    EXPECT_NEAR(std::hypot(left[0] - mx, left[1] - my), std::hypot(right[0] - mx, right[1] - my), 1e-3) << "edge " << i;
  }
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
  const EdgeSet edges = ReadEdgeSet(scratch.Work() / "e");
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

// A mask read through GDAL, of another kind of polygon layer each, cuts exactly
// as the same polygons in a shapefile do; a feature without geometry counts for
// nothing.
TEST_F(ClipTest, GdalMaskCutsAsItsShapefile) {
  std::vector<std::string> features = PolygonsZ(Islands);
  features.insert(features.begin() + 1, "");
  WriteGdalLayer(scratch.Work() / "mask.gpkg", "GPKG", wkbPolygon25D, features);
  WriteGdalLayer(scratch.Work() / "mask.geojson", "GeoJSON", wkbUnknown, features);
  const ProgramResult shapes = RunTool({"-cells", "-clip", "mask.shp", "-i", "in.shp", "-o", "a.shp"}, scratch.Work());
  ASSERT_EQ(shapes.status, 0) << shapes.err;
  for (const std::string mask : {"mask.gpkg", "mask.geojson"}) {
    const ProgramResult layer = RunTool({"-cells", "-clip", mask, "-i", "in.shp", "-o", "b.shp"}, scratch.Work());
    ASSERT_EQ(layer.status, 0) << layer.err;
    EXPECT_EQ(layer.err, shapes.err) << mask;
    for (const char* extension : {".shp", ".shx", ".dbf"}) {
      EXPECT_TRUE(ReadFile(scratch.Work() / (std::string("a") + extension)) ==
                  ReadFile(scratch.Work() / (std::string("b") + extension)))
          << mask << ": " << extension << " differs";
    }
  }
}

// A curved side is made straight: a disc of radius 100 cuts the cells to close
// to its area.
TEST(Clip, CurvedGdalMaskIsMadeStraight) {
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", {{0, 0}, {10, 0}, {5, 8}});
  WriteGdalLayer(scratch.Work() / "mask.gpkg", "GPKG", wkbCurvePolygon,
                 {"CURVEPOLYGON (CIRCULARSTRING (-95 0, 105 0, -95 0))"});
  const ProgramResult run = RunTool({"-cells", "-clip", "mask.gpkg", "-i", "in.shp", "-o", "c.shp"}, scratch.Work());
  ASSERT_EQ(run.status, 0) << run.err;
  double total = 0;
  for (const Cell& cell : ReadCells(scratch.Work() / "c")) total += cell.area;
  EXPECT_NEAR(total, M_PI * 100 * 100, 0.01 * M_PI * 100 * 100);
}

// Masks the run cannot use end it before any output, with a message naming why.
struct BadMask {
  const char* name;
  std::function<void(const fs::path& stem)> write;
  const char* message;
  const char* file = "mask.shp";
};

void PrintTo(const BadMask& row, std::ostream* os) { *os << row.name; }

class BadMasks : public testing::TestWithParam<BadMask> {};

TEST_P(BadMasks, StopTheRun) {
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", {{0, 0}, {10, 0}, {5, 8}});
  GetParam().write(scratch.Work() / "mask");
  const ProgramResult run = RunTool({"-cells", "-clip", GetParam().file, "-i", "in.shp", "-o", "c.shp"}, scratch.Work());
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
                "Invalid polygon in the clip mask: shape 0 (Self-intersection[5 5])"},
        BadMask{"GdalMissing", [](const fs::path&) {}, "Unable to open: mask.gpkg", "mask.gpkg"},
        BadMask{"GdalOfPoints",
                [](const fs::path& stem) { WriteGdalLayer(stem.string() + ".gpkg", "GPKG", wkbPoint, {"POINT (0 0)"}); },
                "The clip mask is not of a polygon type: mask.gpkg", "mask.gpkg"},
        BadMask{"GdalUndeclaredOfPoints",
                [](const fs::path& stem) {
                  WriteGdalLayer(stem.string() + ".geojson", "GeoJSON", wkbUnknown, {"POINT (0 0)"});
                },
                "The clip mask is not of a polygon type: mask.geojson", "mask.geojson"},
        BadMask{"GdalEmpty",
                [](const fs::path& stem) { WriteGdalLayer(stem.string() + ".gpkg", "GPKG", wkbMultiPolygon, {""}); },
                "The clip mask holds no polygon: mask.gpkg", "mask.gpkg"},
        BadMask{"GdalBowTie",
                [](const fs::path& stem) {
                  WriteGdalLayer(stem.string() + ".gpkg", "GPKG", wkbMultiPolygon,
                                 {"", "MULTIPOLYGON (((-9 -9,-9 -8,-8 -8,-9 -9)),((0 0,0 10,10 0,10 10,0 0)))"});
                },
                // Named by its fid: a GeoPackage's count from 1.
                "Invalid polygon in the clip mask: shape 2 (Self-intersection[5 5])", "mask.gpkg"},
        // The invalid polygons found before another fault are named before it.
        BadMask{"GdalBowTiesThenAPoint",
                [](const fs::path& stem) {
                  WriteGdalLayer(stem.string() + ".geojson", "GeoJSON", wkbUnknown,
                                 {"POLYGON ((0 0,0 10,10 0,10 10,0 0))", "POLYGON ((20 0,20 10,30 0,30 10,20 0))",
                                  "POINT (0 0)"});
                },
                "Invalid polygon in the clip mask: shape 0 (Self-intersection[5 5])\n"
                "Invalid polygon in the clip mask: shape 1 (Self-intersection[25 5])\n"
                "The clip mask is not of a polygon type: mask.geojson",
                "mask.geojson"}),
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

// The ESRI WKT GIS write as a shapefile's .prj for the system of `epsg`.
std::string EsriProjection(int epsg) {
  OGRSpatialReferenceH reference = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(reference, epsg);
  char* text = nullptr;
  const char* const options[] = {"FORMAT=WKT1_ESRI", nullptr};
  OSRExportToWktEx(reference, &text, options);
  std::string wkt = text != nullptr ? text : "";
  CPLFree(text);
  OSRRelease(reference);
  return wkt;
}

// Where the input or the mask is read through GDAL, their systems are compared,
// not their texts: a GeoPackage's EPSG WKT and a .prj of the same system agree;
// a mask in another system is transformed into the input's, with a note.
struct SystemCase {
  const char* name;
  bool gdalInput;  // else a shapefile with the .prj of `inputEpsg`
  int inputEpsg;
  bool gdalMask;   // else a shapefile with the .prj of `maskEpsg`
  int maskEpsg;
  const char* err;
};

void PrintTo(const SystemCase& row, std::ostream* os) { *os << row.name; }

class MaskSystems : public testing::TestWithParam<SystemCase> {};

TEST_P(MaskSystems, NoteOnlyWhenTheyDiffer) {
  const SystemCase& row = GetParam();
  ScratchDir scratch;
  const Points points = {{0, 0}, {10, 0}, {5, 8}};
  if (row.gdalInput) {
    std::vector<std::string> wkts;
    for (const auto& p : points) wkts.push_back("POINT (" + std::to_string(p[0]) + " " + std::to_string(p[1]) + ")");
    WriteGdalLayer(scratch.Work() / "in.gpkg", "GPKG", wkbPoint, wkts, row.inputEpsg);
  } else {
    WritePoints(scratch.Work() / "in", points);
    WriteFile(scratch.Work() / "in.prj", EsriProjection(row.inputEpsg));
  }
  const std::vector<std::vector<Ring>> square = {{{{-1, -1}, {-1, 9}, {11, 9}, {11, -1}, {-1, -1}}}};
  if (row.gdalMask) {
    WriteGdalLayer(scratch.Work() / "mask.gpkg", "GPKG", wkbPolygon25D, PolygonsZ(square), row.maskEpsg);
  } else {
    WriteMask(scratch.Work() / "mask", square);
    WriteFile(scratch.Work() / "mask.prj", EsriProjection(row.maskEpsg));
  }
  const std::string mask = row.gdalMask ? "mask.gpkg" : "mask.shp";
  const ProgramResult run =
      RunTool({"-clip", mask, "-i", row.gdalInput ? "in.gpkg" : "in.shp", "-o", "e.shp"}, scratch.Work());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, row.err);
}

INSTANTIATE_TEST_SUITE_P(
    Clip, MaskSystems,
    testing::Values(SystemCase{"GdalInputSameAsPrj", true, 32633, false, 32633, ""},
                    SystemCase{"GdalInputOtherThanPrj", true, 32633, false, 32632,
                               "The clip mask is transformed from its coordinate system into the input's: "
                               "WGS 84 / UTM zone 32N to WGS 84 / UTM zone 33N\n"},
                    SystemCase{"PrjSameAsGdalMask", false, 4326, true, 4326,
                               "The input is in longitude and latitude; distances, AREA and the cells are planar "
                               "in degrees. Project it first: in.shp\n"},
                    SystemCase{"PrjOtherThanGdalMask", false, 4326, true, 32633,
                               "The input is in longitude and latitude; distances, AREA and the cells are planar "
                               "in degrees. Project it first: in.shp\n"
                               "The clip mask is transformed from its coordinate system into the input's: "
                               "WGS 84 / UTM zone 33N to WGS 84\n"}),
    [](const testing::TestParamInfo<SystemCase>& info) { return std::string(info.param.name); });

}  // namespace
