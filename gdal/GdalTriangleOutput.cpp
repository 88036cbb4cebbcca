// GdalTriangleOutput: the triangle layer's fields, then one feature per triangle.
#include "GdalTriangleOutput.h"

#include <vector>

#include "DelaunayWalk.h"
#include "GdalRunLayer.h"

namespace {

enum Field { PointA, PointB, PointC, Area };

// Twice the ring's signed area: negative for a clockwise ring, an outer one.
double TwiceSignedArea(const double* xs, const double* ys, int count) {
  double twice = 0;
  for (int k = 0; k + 1 < count; ++k) {
    twice += (xs[k] - xs[0]) * (ys[k + 1] - ys[0]) - (xs[k + 1] - xs[0]) * (ys[k] - ys[0]);
  }
  return twice;
}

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
    if (shape.cut == nullptr) {
      runs.push_back({shape.xs, shape.ys, 4});
    } else {
      const PolygonParts& parts = *shape.cut;
      for (size_t part = 0; part < parts.partStarts.size(); ++part) {
        const int start = parts.partStarts[part];
        const int end = part + 1 < parts.partStarts.size() ? parts.partStarts[part + 1]
                                                          : static_cast<int>(parts.xs.size());
        const double* xs = parts.xs.data() + start;
        const double* ys = parts.ys.data() + start;
        runs.push_back({xs, ys, end - start, TwiceSignedArea(xs, ys, end - start) < 0});
      }
    }
    output.Write(runs.data(), static_cast<int>(runs.size()));
  };
  WalkTriangles(triangles, points, mask, options.debugMode, writeTriangle);
  output.Complete();
}
