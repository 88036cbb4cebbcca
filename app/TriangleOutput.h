// TriangleOutput: the Delaunay triangles of the points, written as a Polygon
// shapefile (-delaunay).
//
// Open prepares the output set (OutputSet, the input's .prj copied) and the
// table's fields before the diagram is computed: POINTA, POINTB and POINTC
// (numeric, width 10: the records of the triangle's points, counter-clockwise
// from the lowest) and AREA (numeric 24.15, in input units squared, of the cut
// triangle with a mask). Write then writes the triangles as DelaunayWalk hands
// them on, one shape and one record each. Both return false, with their
// message written, on every failure; the output's names are then untouched.
#pragma once

#include <shapefil.h>

#include "Options.h"
#include "OutputSet.h"
#include "TriangleSink.h"

class ClipMask;
struct PointSet;

class TriangleOutput {
 public:
  explicit TriangleOutput(const Options& options) : options(options) {}
  bool Open();
  bool Write(const TriangleList& triangles, const PointSet& points, ClipMask* mask);

 private:
  const Options& options;
  OutputSet output;
};
