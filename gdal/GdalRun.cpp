// GdalRun: open, compute, write, then the bar's last tick. Writing through GDAL
// takes most of such a run, and as much of the bar.
#include "GdalRun.h"

#include "GdalCellOutput.h"
#include "GdalEdgeOutput.h"
#include "RunProgress.h"

bool WriteGdalEdges(const Options& options, const PointSet& points, ClipMask* mask) {
  WritingTakesLonger();
  GdalEdgeOutput output(options);
  // Only the table's site fields need each edge's sites.
  VoronoiSweep diagram(options.withSiteRecords ? DiagramParts::Edges : DiagramParts::EdgeLines);
  if (!output.Open() || !ComputeDiagram(diagram, points) || !output.Write(diagram, points, mask)) return false;
  ShowProgress(Phase::Writing, 1);
  return true;
}

bool WriteGdalCells(const Options& options, const PointSet& points, ClipMask* mask) {
  WritingTakesLonger();
  GdalCellOutput output(options);
  VoronoiSweep diagram(DiagramParts::CellSides);
  if (!output.Open(points, mask != nullptr) || !ComputeDiagram(diagram, points) ||
      !output.Write(diagram, points, mask)) {
    return false;
  }
  ShowProgress(Phase::Writing, 1);
  return true;
}
