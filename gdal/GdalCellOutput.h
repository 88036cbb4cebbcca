// GdalCellOutput: the cells of the diagram, written as a polygon layer through a
// GDAL driver (-f with -cells): an OutputSink, whose writing takes most of such
// a run and as much of the progress bar (WritingTakesLonger).
//
// The same features as the shapefile output (CellOutput), from the same walk
// (CellWalk), in the run's layer (GdalRunLayer): INPUT_FID and POINTS
// (integer, width 10), AREA and WEIGHT (real, every bit of the double), then
// every field of the input's layer as GDAL reads it (SourceAttributes) with
// the input record's values, a record flagged as deleted in a shapefile's
// table copied as the shapefile writer copies it (DeletedRecords); a tool's field whose name the input takes gets a
// suffix (FieldNames). Cells are polygons, and with a mask multipolygons, since
// the mask may cut a cell in several. Open and Write fail, with their message,
// on every failure; the output's name is then untouched.
#pragma once

#include "CellSideSink.h"
#include "DeletedRecords.h"
#include "GdalOutput.h"
#include "Options.h"
#include "OutputSink.h"
#include "PointSet.h"
#include "SourceAttributes.h"

class GdalCellOutput : public OutputSink {
 public:
  explicit GdalCellOutput(const Options& options) : options(options) {}
  DiagramSink& Diagram() override { return diagram; }
  void Open(const PointSource& source, const PointSet& points, bool masked) override;
  void Write(const PointSet& points, ClipMask* mask) override;

 private:
  const Options& options;
  CellSideSink diagram;
  SourceAttributes attributes;
  DeletedRecords deleted;
  GdalOutput output;
};
