// GdalRun: open, compute, write, then the bar's last tick. Writing through GDAL
// takes most of such a run, and as much of the bar.
#include "GdalRun.h"

#include "ComputeDiagram.h"
#include "GdalCellOutput.h"
#include "GdalEdgeOutput.h"
#include "NeighbourWeights.h"
#include "RunProgress.h"

bool WriteGdalEdges(const Options& options, const PointSet& points, ClipMask* mask) {
  WritingTakesLonger();
  GdalEdgeOutput output(options);
  NeighbourWeights neighbours;
  const bool withNeighbours = !options.neighboursName.empty();
  {
    // Only the table's site fields and the neighbours need each edge's sites.
    VoronoiSweep diagram(options.withSiteRecords || withNeighbours ? DiagramParts::Edges : DiagramParts::EdgeLines);
    if (!output.Open() || !ComputeDiagram(diagram, points) || !output.Write(diagram, points, mask)) return false;
    if (withNeighbours) neighbours.Collect(diagram, points, mask, false);
  }
  if (withNeighbours && !neighbours.Write(options.neighboursName, points)) return false;
  ShowProgress(Phase::Writing, 1);
  return true;
}

bool WriteGdalCells(const Options& options, const PointSet& points, ClipMask* mask) {
  WritingTakesLonger();
  GdalCellOutput output(options);
  NeighbourWeights neighbours;
  const bool withNeighbours = !options.neighboursName.empty();
  {
    VoronoiSweep diagram(DiagramParts::CellSides);
    if (!output.Open(points, mask != nullptr) || !ComputeDiagram(diagram, points) ||
        !output.Write(diagram, points, mask)) {
      return false;
    }
    if (withNeighbours) neighbours.Collect(diagram, points, mask, true);
  }
  if (withNeighbours && !neighbours.Write(options.neighboursName, points)) return false;
  ShowProgress(Phase::Writing, 1);
  return true;
}
