// GdalRun: the diagram of a run written through GDAL (-f), as edges, cells or
// Delaunay triangles, with the neighbours' weights file when asked.
//
// The output is opened and checked before the diagram is computed
// (ComputeDiagram), then written whole (GdalEdgeOutput, GdalCellOutput,
// GdalTriangleOutput), the weights file after it (NeighbourWeights). False,
// with its message written, on every failure; the output's name is then
// untouched.
#pragma once

#include "Options.h"
#include "PointSet.h"

class ClipMask;

bool WriteGdalEdges(const Options& options, const PointSet& points, ClipMask* mask);
bool WriteGdalCells(const Options& options, const PointSet& points, ClipMask* mask);
bool WriteGdalTriangles(const Options& options, const PointSet& points, ClipMask* mask);
