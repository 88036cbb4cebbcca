// GdalTriangleOutput: the Delaunay triangles of the points, written as a
// polygon layer through a GDAL driver (-delaunay with -f).
//
// The same features as the shapefile output (TriangleOutput), from the same
// walk (DelaunayWalk), in the run's layer (GdalRunLayer): POINTA, POINTB and
// POINTC (integer, width 10) and AREA (real, every bit of the double). Polygons,
// and with a mask multipolygons, since the mask may cut a triangle in several.
// Open and Write return false, with their message written, on every failure;
// the output's name is then untouched.
#pragma once

#include "GdalOutput.h"
#include "Options.h"
#include "PointSet.h"
#include "TriangleSink.h"

class ClipMask;

class GdalTriangleOutput {
 public:
  explicit GdalTriangleOutput(const Options& options) : options(options) {}
  bool Open(bool masked);
  bool Write(const TriangleList& triangles, const PointSet& points, ClipMask* mask);

 private:
  const Options& options;
  GdalOutput output;
};
