// GdalCellOutput: the cells of the diagram, written as a polygon layer through a
// GDAL driver (-f with -cells).
//
// The same features as the shapefile output (CellOutput), from the same walk
// (CellWalk), in the run's layer (GdalRunLayer): INPUT_FID and POINTS
// (integer, width 10), AREA and WEIGHT (real, every bit of the double), then
// every field of the input's layer as GDAL reads it (SourceAttributes) with
// the input record's values, a record flagged as deleted in a shapefile's
// table copied as the shapefile writer copies it (DeletedRecords); a tool's field whose name the input takes gets a
// suffix (FieldNames). Cells are polygons, and with a mask multipolygons, since
// the mask may cut a cell in several. Open and Write return false, with their
// message written, on every failure; the output's name is then untouched.
#pragma once

#include "DeletedRecords.h"
#include "GdalOutput.h"
#include "Options.h"
#include "PointSet.h"
#include "SourceAttributes.h"

class ClipMask;
class CellSideSink;

class GdalCellOutput {
 public:
  explicit GdalCellOutput(const Options& options) : options(options) {}
  bool Open(const PointSet& points, bool masked);
  bool Write(const CellSideSink& diagram, const PointSet& points, ClipMask* mask);

 private:
  const Options& options;
  SourceAttributes attributes;
  DeletedRecords deleted;
  GdalOutput output;
};
