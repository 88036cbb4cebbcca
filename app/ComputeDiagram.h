// ComputeDiagram: the diagram of the run's points, in the rectangle they clip
// to, as every writer of the run computes it, into the writer's sink (EdgeSink,
// CellSideSink, DelaunaySink).
//
// The progress bar follows the sites the sweep passes; points the sweep
// merged are noted ("Merged N coincident points.") and counted in `mergedSites`
// when given. False, with its message written, when memory runs out.
#pragma once

#include <cstdint>

#include "DiagramSink.h"
#include "PointSet.h"

bool ComputeDiagram(DiagramSink& diagram, const PointSet& points, int32_t* mergedSites = nullptr);
