// GdalEdgeOutput: the edges of the diagram, written as a line layer through a
// GDAL driver (-f).
//
// The same features as the shapefile output (EdgeOutput): one two-vertex line per
// edge, in the generator's order, every vertex mapped back from the local frame,
// with the fields ID (integer, width 10), COMMENT (text, width 64, "No Comment")
// and with -fid LEFT_FID and RIGHT_FID (integer, width 10), in the run's layer
// (GdalRunLayer). Open and Write return false, with their message written, on
// every failure; the output's name is then untouched.
#pragma once

#include "GdalOutput.h"
#include "Options.h"
#include "PointSet.h"

class ClipMask;
class EdgeSink;

class GdalEdgeOutput {
 public:
  explicit GdalEdgeOutput(const Options& options) : options(options) {}
  bool Open();
  // With a mask, every piece of an edge inside it is a feature of its own.
  bool Write(EdgeSink& diagram, const PointSet& points, ClipMask* mask);

 private:
  const Options& options;
  GdalOutput output;
};
