// GdalTriangleOutput: the triangle layer's fields, then one feature per triangle.
#include "GdalTriangleOutput.h"

#include <vector>

#include "DelaunayWalk.h"
#include "GdalRunLayer.h"

namespace {

// Writes each Delaunay triangle as one feature: Open defines the layer, then Write walks the
// diagram's triangles and fills and writes them one by one through `output`. The enumerators are
// the field indices given to SetInteger and SetReal, so their order must match the list in Open.
enum Field { PointA, PointB, PointC, Area };

}  // namespace

void GdalTriangleOutput::Open(const PointSource& source, const PointSet& points, bool masked) {
  (void)points;
  std::vector<FieldDefinition> fields = {{"POINTA", OFTInteger, 10, 0},
                                         {"POINTB", OFTInteger, 10, 0},
                                         {"POINTC", OFTInteger, 10, 0},
                                         {"AREA", OFTReal, 0, 0}};
  OpenRunLayer(options, source, masked ? wkbMultiPolygon : wkbPolygon, std::move(fields), nullptr, output);
}

void GdalTriangleOutput::Write(const PointSet& points, ClipMask* mask) {
  const TriangleList& triangles = diagram.Triangles();
  std::vector<VertexRun> runs;
  const auto writeTriangle = [&](const TriangleValues& triangle, const TriangleShape& shape) {
    output.SetInteger(PointA, triangle.records[0]);
    output.SetInteger(PointB, triangle.records[1]);
    output.SetInteger(PointC, triangle.records[2]);
    output.SetReal(Area, triangle.area);
    runs.clear();
    // Without a cut the outline is a single run of 4 vertices; a cut triangle may need several
    // runs, one feature holding them all.
    if (shape.cut == nullptr) {
      runs.push_back({shape.xs, shape.ys, 4});
    } else {
      AddRingRuns(*shape.cut, runs);
    }
    output.Write(runs.data(), static_cast<int>(runs.size()));
  };
  WalkTriangles(triangles, points, mask, options.debugMode, writeTriangle);
  output.Complete();
}
