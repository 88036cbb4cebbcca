// GdalTriangleOutput: the Delaunay triangles of the points, written as a
// polygon layer through a GDAL driver (-delaunay with -f).
//
// The same features as the shapefile output (TriangleOutput), from the same
// walk (DelaunayWalk), in the run's layer (GdalRunLayer): POINTA, POINTB and
// POINTC (integer, width 10) and AREA (real, every bit of the double). Polygons,
// and with a mask multipolygons, since the mask may cut a triangle in several.
// Open and Write fail, with their message, on every failure; the output's name
// is then untouched.
#pragma once

#include "DelaunaySink.h"
#include "GdalOutput.h"
#include "Options.h"
#include "OutputSink.h"
#include "PointSet.h"

class GdalTriangleOutput : public OutputSink {
 public:
  // `points`: the run's, read before the diagram is computed.
  GdalTriangleOutput(const Options& options, const PointSet& points) : options(options), diagram(points) {}
  DiagramSink& Diagram() override { return diagram; }
  void Open(const PointSource& source, const PointSet& points, bool masked) override;
  void Write(const PointSet& points, ClipMask* mask) override;

 private:
  const Options& options;
  DelaunaySink diagram;
  GdalOutput output;
};
