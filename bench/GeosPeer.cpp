// geospeer: the tool's run with GEOS computing the Voronoi diagram instead.
//
//   geospeer -i points.shp -o edges.shp [-sf percent]
//   geospeer -cells -i points.shp -o cells.shp [-sf percent]
//
// Reads the points through the tool's buffered hooks and asks GEOSVoronoiDiagram
// for the diagram of the header bounds widened by the margin (GEOS widens its own
// envelope further, so its edges reach past that rectangle). Without -cells it
// asks for the edges only and writes every line string of the result as one Arc
// shape with its (ID, COMMENT) record; with -cells it asks for the cells, cuts
// each to the widened bounds as the tool does (GEOSClipByRect) and writes it as
// one Polygon shape, outer rings clockwise, with an ID record (a narrower record
// than the tool's four fields, so GEOS's I/O is if anything the lighter). Both go
// through the same hooks as the tool: only the diagram differs from its run.
#include <geos_c.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchShapes.h"

namespace {

void ReportGeos(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::fputs("GEOS: ", stderr);
  std::vfprintf(stderr, format, arguments);
  std::fputc('\n', stderr);
  va_end(arguments);
}

// The header bounds widened by the margin, as the tool's clip rectangle.
struct Rectangle {
  double minX, minY, maxX, maxY;
};

Rectangle WidenedBounds(const PointSet& points, double percent) {
  const double marginX = (points.maxBound[0] - points.minBound[0]) * percent * 0.01;
  const double marginY = (points.maxBound[1] - points.minBound[1]) * percent * 0.01;
  return {points.minBound[0] - marginX, points.minBound[1] - marginY,
          points.maxBound[0] + marginX, points.maxBound[1] + marginY};
}

// GEOS's diagram of `points` over `bounds`: its edges or its cells; null on failure.
GEOSGeometry* VoronoiDiagram(GEOSContextHandle_t geos, const PointSet& points,
                             const Rectangle& bounds, bool onlyEdges) {
  std::vector<GEOSGeometry*> sites;
  sites.reserve(points.xs.size());
  for (size_t i = 0; i < points.xs.size(); ++i) {
    sites.push_back(GEOSGeom_createPointFromXY_r(geos, points.xs[i], points.ys[i]));
  }
  // The collection takes the points over.
  GEOSGeometry* multiPoint = GEOSGeom_createCollection_r(
      geos, GEOS_MULTIPOINT, sites.data(), static_cast<unsigned>(sites.size()));
  GEOSGeometry* envelope =
      GEOSGeom_createRectangle_r(geos, bounds.minX, bounds.minY, bounds.maxX, bounds.maxY);
  GEOSGeometry* diagram = multiPoint == nullptr || envelope == nullptr
                              ? nullptr
                              : GEOSVoronoiDiagram_r(geos, multiPoint, envelope, 0.0, onlyEdges);
  GEOSGeom_destroy_r(geos, multiPoint);
  GEOSGeom_destroy_r(geos, envelope);
  return diagram;
}

bool WriteLines(GEOSContextHandle_t geos, const GEOSGeometry* lines, EdgeWriter& output) {
  std::vector<double> xs, ys;
  const int count = GEOSGetNumGeometries_r(geos, lines);
  for (int i = 0; i < count; ++i) {
    const GEOSCoordSequence* vertices =
        GEOSGeom_getCoordSeq_r(geos, GEOSGetGeometryN_r(geos, lines, i));
    unsigned int size = 0;
    if (vertices == nullptr || !GEOSCoordSeq_getSize_r(geos, vertices, &size)) return false;
    xs.resize(size);
    ys.resize(size);
    for (unsigned int v = 0; v < size; ++v) {
      if (!GEOSCoordSeq_getXY_r(geos, vertices, v, &xs[v], &ys[v])) return false;
    }
    if (size > 0 && !output.Write(static_cast<int>(size), xs.data(), ys.data())) return false;
  }
  return true;
}

// One polygon's rings appended to a shape's parts, each wound as the format
// wants: the outer ring clockwise, holes counter-clockwise.
bool AppendRings(GEOSContextHandle_t geos, const GEOSGeometry* polygon, std::vector<int>& starts,
                 std::vector<double>& xs, std::vector<double>& ys) {
  const int holes = GEOSGetNumInteriorRings_r(geos, polygon);
  if (holes < 0) return false;
  for (int r = -1; r < holes; ++r) {
    const GEOSGeometry* ring = r < 0 ? GEOSGetExteriorRing_r(geos, polygon)
                                     : GEOSGetInteriorRingN_r(geos, polygon, r);
    const GEOSCoordSequence* vertices =
        ring == nullptr ? nullptr : GEOSGeom_getCoordSeq_r(geos, ring);
    unsigned int size = 0;
    char counterClockwise = 0;
    if (vertices == nullptr || !GEOSCoordSeq_getSize_r(geos, vertices, &size) ||
        !GEOSCoordSeq_isCCW_r(geos, vertices, &counterClockwise)) {
      return false;
    }
    const bool reversed = (counterClockwise != 0) == (r < 0);
    const size_t first = xs.size();
    starts.push_back(static_cast<int>(first));
    xs.resize(first + size);
    ys.resize(first + size);
    for (unsigned int v = 0; v < size; ++v) {
      const unsigned int from = reversed ? size - 1 - v : v;
      if (!GEOSCoordSeq_getXY_r(geos, vertices, from, &xs[first + v], &ys[first + v])) return false;
    }
  }
  return true;
}

// Every cell cut to `bounds`, one shape each; cells left empty by the cut are
// not written.
bool WriteCells(GEOSContextHandle_t geos, const GEOSGeometry* cells, const Rectangle& bounds,
                CellWriter& output) {
  std::vector<int> starts;
  std::vector<double> xs, ys;
  const int count = GEOSGetNumGeometries_r(geos, cells);
  for (int i = 0; i < count; ++i) {
    GEOSGeometry* cut = GEOSClipByRect_r(geos, GEOSGetGeometryN_r(geos, cells, i), bounds.minX,
                                         bounds.minY, bounds.maxX, bounds.maxY);
    if (cut == nullptr) return false;
    starts.clear();
    xs.clear();
    ys.clear();
    // A polygon is its own only part.
    const int parts = GEOSGetNumGeometries_r(geos, cut);
    bool appended = parts >= 0;
    for (int p = 0; appended && p < parts; ++p) {
      const GEOSGeometry* polygon = GEOSGetGeometryN_r(geos, cut, p);
      appended = GEOSGeomTypeId_r(geos, polygon) != GEOS_POLYGON ||
                 AppendRings(geos, polygon, starts, xs, ys);
    }
    GEOSGeom_destroy_r(geos, cut);
    if (!appended || (!xs.empty() && !output.Write(starts, xs, ys))) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string input, output;
  double percent = 0.0;
  bool onlyEdges = true;
  bool usable = true;
  for (int i = 1; i < argc && usable; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "-i") == 0 && hasValue) {
      input = argv[++i];
    } else if (std::strcmp(argv[i], "-o") == 0 && hasValue) {
      output = argv[++i];
    } else if (std::strcmp(argv[i], "-sf") == 0 && hasValue) {
      percent = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "-cells") == 0) {
      onlyEdges = false;
    } else {
      usable = false;
    }
  }
  if (!usable || input.empty() || output.empty()) {
    std::fprintf(stderr, "usage: geospeer [-cells] -i points.shp -o out.shp [-sf percent]\n");
    return 2;
  }

  const SAHooks hooks = BenchHooks(true);
  PointSet points;
  if (!ReadPointSet(input, hooks, points)) return 1;
  GEOSContextHandle_t geos = GEOS_init_r();
  GEOSContext_setErrorHandler_r(geos, ReportGeos);
  const Rectangle bounds = WidenedBounds(points, percent);
  GEOSGeometry* diagram = VoronoiDiagram(geos, points, bounds, onlyEdges);
  points = PointSet{};
  bool written = false;
  if (diagram != nullptr && onlyEdges) {
    EdgeWriter edges;
    written = edges.Create(output, hooks) && WriteLines(geos, diagram, edges);
  } else if (diagram != nullptr) {
    CellWriter cells;
    written = cells.Create(output, hooks) && WriteCells(geos, diagram, bounds, cells);
  }
  GEOSGeom_destroy_r(geos, diagram);
  GEOS_finish_r(geos);
  return written ? 0 : 1;
}
