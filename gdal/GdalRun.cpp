// GdalRun: open, compute, write, then the bar's last tick. Writing through GDAL
// takes most of such a run, and as much of the bar.
#include "GdalRun.h"

#include "CellSideSink.h"
#include "ComputeDiagram.h"
#include "EdgeSink.h"
#include "GdalCellOutput.h"
#include "GdalEdgeOutput.h"
#include "RunProgress.h"

bool WriteGdalEdges(const Options& options, const PointSet& points, ClipMask* mask) {
  WritingTakesLonger();
  GdalEdgeOutput output(options);
  // Only the table's site fields need each edge's sites.
  EdgeSink diagram(options.withSiteRecords ? EdgeSink::Sites::Kept : EdgeSink::Sites::Dropped);
  if (!output.Open() || !ComputeDiagram(diagram, points) || !output.Write(diagram, points, mask)) return false;
  ShowProgress(Phase::Writing, 1);
  return true;
}

bool WriteGdalCells(const Options& options, const PointSet& points, ClipMask* mask) {
  WritingTakesLonger();
  GdalCellOutput output(options);
  CellSideSink diagram;
  if (!output.Open(points, mask != nullptr) || !ComputeDiagram(diagram, points) ||
      !output.Write(diagram, points, mask)) {
    return false;
  }
  ShowProgress(Phase::Writing, 1);
  return true;
}
