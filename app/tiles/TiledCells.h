// TiledCells: the cells of a run over parts of the points, as the cell walk
// (CellWalk) takes them, or the edges their points own (OwnedEdges), as the
// edge walk takes them.
//
// A tile (-tile, -halo): the run has read the grown window's points
// (TileScope) and sweeps them once, into the writer's own sides and a
// FinalityRecorder beside them. Every owned cell must be final: otherwise the
// run names them ("Cells not final ...", their count and records) and stops,
// so a cell that is not final is never written. The walk then writes the owned
// cells only.
//
// Threads (-workers N): all points are read. They are cut into N strips of
// about equal counts by x; each strip is swept on one of N threads with the
// points within a halo of it, and the rings of its final cells are kept. A
// strip's cell is final where its own ring shows it (a whole cell whose
// vertices' circles lie within what the strip read), which spares the strip
// the finality records; the regions swept again, and the strips of edges,
// record them. A strip with cells that are not final is swept again, for
// those cells only, with twice the halo, until none is left (a halo that spans
// the input leaves nothing unknown). Each cell's ring is the whole run's, started at the same
// vertex (Finality.h), and the walk takes them in record order, so the output
// is the single run's byte for byte.
//
// Edges go the same ways, swept under the circumcentre rule (-exact) with
// their sites: a tile or strip keeps the edges whose first point it settled.
//
// A failure throws, as everywhere in the run (RunFailure, std::bad_alloc).
#pragma once

#include <memory>

#include "CellWalk.h"
#include "DiagramSink.h"
#include "Options.h"
#include "OwnedEdges.h"
#include "PointSet.h"

std::unique_ptr<CellRingSource> ComputeTileCells(DiagramSink& cellSides, const PointSet& points);
std::unique_ptr<CellRingSource> ComputeCellsOnThreads(const Options& options, const PointSet& points);
std::unique_ptr<OwnedEdges> ComputeTileEdges(const PointSet& points);
std::unique_ptr<OwnedEdges> ComputeEdgesOnThreads(const Options& options, const PointSet& points);
