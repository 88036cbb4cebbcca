// EdgeOutput: the last phase of the run.
//
// Settles the output names ("voronoi.shp" when the name has no usable '.', the
// table named after the name up to its last '.'), and before any computing checks
// every file the run will write or remove (OutputGuard), reads the input's
// projection and creates the output set under temporary names (StagedFiles). Then
// runs the generator once over the points and the clip rectangle and writes one
// two-vertex Arc shape and one table record (ID k, COMMENT "No Comment") per
// segment, in the generator's order, with every vertex mapped back from the local
// frame. Only when every file is closed with every byte written does the set go
// in place, stale sidecars of the output's name removed. Returns false, with its
// message written, on every failure; the temporary files then go with the run,
// and no file under the output's names has changed.
#pragma once

#include "RunValues.h"

class VoronoiSweep;

bool WriteEdges(VoronoiSweep& generator, RunValues& run);
