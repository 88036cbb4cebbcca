// TriangleOutput: the Delaunay triangles of the points, written as a Polygon
// shapefile (-delaunay).
//
// Open prepares the output set (ShapefileSet, the input's .prj copied) and the
// table's fields before the diagram is computed: POINTA, POINTB and POINTC
// (numeric, width 10: the records of the triangle's points, counter-clockwise
// from the lowest) and AREA (numeric 24.15, in input units squared, of the cut
// triangle with a mask). Write then writes the triangles as DelaunayWalk hands
// them on, one shape and one record each. Both fail, with their message, on
// every failure; the output's names are then untouched.
#pragma once

#include <shapefil.h>

#include "DelaunaySink.h"
#include "Options.h"
#include "OutputSink.h"
#include "ShapefileSet.h"

class TriangleOutput : public OutputSink {
 public:
  // `points`: the run's, read before the diagram is computed.
  TriangleOutput(const Options& options, const PointSet& points) : options(options), diagram(points) {}
  DiagramSink& Diagram() override { return diagram; }
  void Open(const PointSource& source, const PointSet& points, bool masked) override;
  void Write(const PointSet& points, ClipMask* mask) override;

 private:
  const Options& options;
  DelaunaySink diagram;
  ShapefileSet output;
};
