// geospeer: the tool's run with GEOS computing the Voronoi edges instead.
//
//   geospeer -i points.shp -o edges.shp [-sf percent]
//
// Reads the points through the tool's buffered hooks, asks GEOSVoronoiDiagram
// for the edges only, clipped to the header bounds widened by the margin (GEOS
// widens the envelope further when the sites need it), and writes every line
// string of the result as one Arc shape with its (ID, COMMENT) record, through
// the same hooks: only the diagram differs from the tool's run.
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

// GEOS's edges of `points` clipped to the widened header bounds; null on failure.
GEOSGeometry* VoronoiEdges(GEOSContextHandle_t geos, const PointSet& points, double percent) {
  std::vector<GEOSGeometry*> sites;
  sites.reserve(points.xs.size());
  for (size_t i = 0; i < points.xs.size(); ++i) {
    sites.push_back(GEOSGeom_createPointFromXY_r(geos, points.xs[i], points.ys[i]));
  }
  // The collection takes the points over.
  GEOSGeometry* multiPoint = GEOSGeom_createCollection_r(
      geos, GEOS_MULTIPOINT, sites.data(), static_cast<unsigned>(sites.size()));
  const double marginX = (points.maxBound[0] - points.minBound[0]) * percent * 0.01;
  const double marginY = (points.maxBound[1] - points.minBound[1]) * percent * 0.01;
  GEOSGeometry* envelope = GEOSGeom_createRectangle_r(
      geos, points.minBound[0] - marginX, points.minBound[1] - marginY,
      points.maxBound[0] + marginX, points.maxBound[1] + marginY);
  GEOSGeometry* edges = multiPoint == nullptr || envelope == nullptr
                            ? nullptr
                            : GEOSVoronoiDiagram_r(geos, multiPoint, envelope, 0.0, 1);
  GEOSGeom_destroy_r(geos, multiPoint);
  GEOSGeom_destroy_r(geos, envelope);
  return edges;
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

}  // namespace

int main(int argc, char** argv) {
  std::string input, output;
  double percent = 0.0;
  bool usable = true;
  for (int i = 1; i < argc && usable; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "-i") == 0 && hasValue) {
      input = argv[++i];
    } else if (std::strcmp(argv[i], "-o") == 0 && hasValue) {
      output = argv[++i];
    } else if (std::strcmp(argv[i], "-sf") == 0 && hasValue) {
      percent = std::atof(argv[++i]);
    } else {
      usable = false;
    }
  }
  if (!usable || input.empty() || output.empty()) {
    std::fprintf(stderr, "usage: geospeer -i points.shp -o edges.shp [-sf percent]\n");
    return 2;
  }

  const SAHooks hooks = BenchHooks(true);
  PointSet points;
  if (!ReadPointSet(input, hooks, points)) return 1;
  GEOSContextHandle_t geos = GEOS_init_r();
  GEOSContext_setErrorHandler_r(geos, ReportGeos);
  GEOSGeometry* lines = VoronoiEdges(geos, points, percent);
  points = PointSet{};
  bool written = false;
  if (lines != nullptr) {
    EdgeWriter edges;
    written = edges.Create(output, hooks) && WriteLines(geos, lines, edges);
    GEOSGeom_destroy_r(geos, lines);
  }
  GEOS_finish_r(geos);
  return written ? 0 : 1;
}
