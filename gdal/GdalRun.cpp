// GdalRun: open, compute, write, then the bar's last tick. Writing through GDAL
// takes most of such a run, and as much of the bar.
#include "GdalRun.h"

#include "CellSideSink.h"
#include "ComputeDiagram.h"
#include "DelaunaySink.h"
#include "EdgeSink.h"
#include "GdalCellOutput.h"
#include "GdalEdgeOutput.h"
#include "GdalTriangleOutput.h"
#include "NeighbourWeights.h"
#include "RunProgress.h"

bool WriteGdalEdges(const Options& options, const PointSet& points, ClipMask* mask) {
  WritingTakesLonger();
  GdalEdgeOutput output(options);
  NeighbourWeights neighbours;
  const bool withNeighbours = !options.neighboursName.empty();
  {
    // Only the table's site fields and the neighbours need each edge's sites.
    EdgeSink diagram(options.withSiteRecords || withNeighbours ? EdgeSink::Sites::Kept : EdgeSink::Sites::Dropped);
    int32_t merged = 0;
    // The || chain fixes the order: an output that cannot be opened stops the run before the
    // diagram is computed, and nothing is written from a diagram that failed. `merged` is filled
    // by ComputeDiagram, so it is read only afterwards.
    if (!output.Open() || !ComputeDiagram(diagram, points, &merged) || !output.Write(diagram, points, mask)) {
      return false;
    }
    // Must happen while the diagram lives: the block's end frees it, before the weights are
    // written, and `neighbours` outlives it with what it collected.
    if (withNeighbours) neighbours.Collect(diagram, points, mask, merged > 0);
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
    CellSideSink diagram;
    int32_t merged = 0;
    // Open takes the points here, before the diagram exists, and is told only whether there is a
    // mask; the mask itself, null without one, goes to Write.
    if (!output.Open(points, mask != nullptr) || !ComputeDiagram(diagram, points, &merged) ||
        !output.Write(diagram, points, mask)) {
      return false;
    }
    if (withNeighbours) neighbours.Collect(diagram, points, mask, merged > 0);
  }
  if (withNeighbours && !neighbours.Write(options.neighboursName, points)) return false;
  ShowProgress(Phase::Writing, 1);
  return true;
}

bool WriteGdalTriangles(const Options& options, const PointSet& points, ClipMask* mask) {
  WritingTakesLonger();
  GdalTriangleOutput output(options);
  {
    DelaunaySink diagram(points);
    if (!output.Open(mask != nullptr) || !ComputeDiagram(diagram, points) ||
        !output.Write(diagram.Triangles(), points, mask)) {
      return false;
    }
  }
  // No weights are collected from the triangles: they come from a separate call made once the
  // Delaunay sink is freed, so the two are not held in memory together.
  if (!options.neighboursName.empty() && !WriteNeighboursFromOwnSweep(options, points, mask)) return false;
  ShowProgress(Phase::Writing, 1);
  return true;
}
