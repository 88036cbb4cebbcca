// EdgeOutput: the last phase of the run.
//
// Runs the generator once over the points and the clip rectangle, settles the
// output names ("voronoi.shp" when the name has no usable '.', the table named
// after the name up to its last '.'), refuses an output set that would replace a
// file of the input, carries the projection over, and writes one two-vertex Arc
// shape and one table record (ID k, COMMENT "No Comment") per segment, in the
// generator's order, with every vertex mapped back from the local frame. Returns
// false, with its message written, on every failure; the files created so far
// stay open for the release, which completes them.
#pragma once

#include "RunValues.h"

class VoronoiSweep;

bool WriteEdges(VoronoiSweep& generator, RunValues& run);
