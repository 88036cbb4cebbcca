// CellFixtures: polygon output read back (ShapeSet), and GEOS as the peer
// that judges it.
#pragma once

#include <geos_c.h>
#include <gtest/gtest.h>
#include <shapefil.h>

#include <memory>
#include <string>
#include <vector>

#include "FolderFiles.h"
#include "ShapeFixtures.h"
#include "ToolRun.h"

inline void QuietGeos(const char*, ...) {}

// One GEOS context for a test, and geometries it owns.
struct Geos {
  GEOSContextHandle_t context = GEOS_init_r();
  Geos() {
    GEOSContext_setNoticeHandler_r(context, QuietGeos);
    GEOSContext_setErrorHandler_r(context, QuietGeos);
  }
  ~Geos() { GEOS_finish_r(context); }
  Geos(const Geos&) = delete;
  Geos& operator=(const Geos&) = delete;
  struct Deleter {
    GEOSContextHandle_t context;
    void operator()(GEOSGeometry* g) const { GEOSGeom_destroy_r(context, g); }
  };
  using Owned = std::unique_ptr<GEOSGeometry, Deleter>;
  Owned Own(GEOSGeometry* g) const { return Owned(g, Deleter{context}); }

  GEOSGeometry* Ring(const double* xs, const double* ys, int count) const {
    return GEOSGeom_createLinearRing_r(
        context, GEOSCoordSeq_copyFromArrays_r(context, xs, ys, nullptr, nullptr, static_cast<unsigned>(count)));
  }
  Owned Polygon(const std::vector<double>& xs, const std::vector<double>& ys) const {
    return Own(GEOSGeom_createPolygon_r(context, Ring(xs.data(), ys.data(), static_cast<int>(xs.size())), nullptr, 0));
  }
  double Area(const GEOSGeometry* g) const {
    double area = 0;
    GEOSArea_r(context, g, &area);
    return area;
  }
};

// A cell as written: its record's four numbers and its rings (parts).
struct Cell {
  int record, points;
  double area, weight;
  std::vector<double> xs, ys;  // every part's vertices, one after another
  std::vector<int> partStarts;
};

inline std::vector<Cell> ReadCells(const fs::path& stem) {
  std::vector<Cell> cells;
  const ShapeSet set = ReadShapeSet(stem);
  EXPECT_TRUE(set.opened);
  EXPECT_EQ(set.shapeType, SHPT_POLYGON);
  EXPECT_EQ(set.rows.size(), set.shapes.size());
  if (!set.opened || set.rows.size() != set.shapes.size()) return cells;
  for (size_t i = 0; i < set.shapes.size(); ++i) {
    const ShapeSet::Shape& shape = set.shapes[i];
    cells.push_back({set.Integer(i, 0), set.Integer(i, 1), set.Real(i, 2), set.Real(i, 3), shape.xs, shape.ys,
                     shape.partStarts});
  }
  return cells;
}

// Twice the signed area of part `part`: negative for a clockwise (outer) ring.
inline double TwiceSignedArea(const Cell& cell, size_t part = 0) {
  const size_t start = static_cast<size_t>(cell.partStarts[part]);
  const size_t end = part + 1 < cell.partStarts.size() ? static_cast<size_t>(cell.partStarts[part + 1]) : cell.xs.size();
  double twice = 0;
  for (size_t k = start; k + 1 < end; ++k) {
    twice += (cell.xs[k] - cell.xs[start]) * (cell.ys[k + 1] - cell.ys[start]) -
             (cell.xs[k + 1] - cell.xs[start]) * (cell.ys[k] - cell.ys[start]);
  }
  return twice;
}

// The cell as GEOS reads the format: each clockwise ring a polygon's shell, each
// counter-clockwise one a hole of the shell before it.
inline Geos::Owned CellGeometry(const Geos& geos, const Cell& cell) {
  std::vector<GEOSGeometry*> polygons;
  GEOSGeometry* shell = nullptr;
  std::vector<GEOSGeometry*> holes;
  const auto finish = [&] {
    if (shell != nullptr) {
      polygons.push_back(GEOSGeom_createPolygon_r(geos.context, shell, holes.data(), static_cast<unsigned>(holes.size())));
    }
    shell = nullptr;
    holes.clear();
  };
  for (size_t part = 0; part < cell.partStarts.size(); ++part) {
    const size_t start = static_cast<size_t>(cell.partStarts[part]);
    const size_t end = part + 1 < cell.partStarts.size() ? static_cast<size_t>(cell.partStarts[part + 1]) : cell.xs.size();
    GEOSGeometry* ring = geos.Ring(cell.xs.data() + start, cell.ys.data() + start, static_cast<int>(end - start));
    if (TwiceSignedArea(cell, part) < 0) {
      finish();
      shell = ring;
    } else {
      holes.push_back(ring);
    }
  }
  finish();
  if (polygons.size() == 1) return geos.Own(polygons[0]);
  return geos.Own(GEOSGeom_createCollection_r(geos.context, GEOS_MULTIPOLYGON, polygons.data(),
                                              static_cast<unsigned>(polygons.size())));
}

// The input's table, written with shapelib: text in UTF-8 (with its .cpg),
// whole and real numbers, a logical, a date, and a field named like one of the
// tool's.
inline void WriteSampleTable(const fs::path& stem, int records) {
  DBFHandle table = DBFCreate((stem.string() + ".dbf").c_str());
  ASSERT_NE(table, nullptr);
  DBFAddField(table, "NAME", FTString, 20, 0);
  DBFAddField(table, "COUNT", FTInteger, 8, 0);
  DBFAddField(table, "RATIO", FTDouble, 12, 4);
  DBFAddNativeFieldType(table, "FLAG", 'L', 1, 0);
  DBFAddNativeFieldType(table, "WHEN", 'D', 8, 0);
  DBFAddField(table, "area", FTDouble, 10, 2);
  const char* names[] = {"Zürich", "Łódź", "Ørsted", "plain"};
  for (int r = 0; r < records; ++r) {
    DBFWriteStringAttribute(table, r, 0, names[r % 4]);
    DBFWriteIntegerAttribute(table, r, 1, 1000 * r - 7);
    DBFWriteDoubleAttribute(table, r, 2, 0.125 * r);
    DBFWriteLogicalAttribute(table, r, 3, r % 2 ? 'T' : 'F');
    std::string date = std::to_string(20200101 + 10000 * r + 101 * (r % 9));
    DBFWriteAttributeDirectly(table, r, 4, date.data());
    DBFWriteDoubleAttribute(table, r, 5, 3.5 * r);
  }
  DBFClose(table);
  WriteFile(stem.string() + ".cpg", "UTF-8");
}
