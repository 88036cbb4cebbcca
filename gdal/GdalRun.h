// GdalRun: the diagram of a run written through GDAL (-f), as edges or cells.
//
// The output is opened and checked before the diagram is computed
// (ComputeDiagram), then written whole (GdalEdgeOutput, GdalCellOutput). False,
// with its message written, on every failure; the output's name is then
// untouched.
#pragma once

#include "Options.h"
#include "PointSet.h"

class ClipMask;

bool WriteGdalEdges(const Options& options, const PointSet& points, ClipMask* mask);
bool WriteGdalCells(const Options& options, const PointSet& points, ClipMask* mask);
