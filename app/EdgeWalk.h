// EdgeWalk: the edges of a computed diagram as every writer takes them.
//
// Each edge in the generator's order, numbered from 0, with its vertices mapped
// back from the local frame to the input's coordinates, handed to `write`
// (index, xs[2], ys[2], edge), which answers whether it was written. In debug
// mode a separator line comes first and each written edge is printed; the
// progress bar follows the edges against their bound of three per point. Stops
// at the first edge not written, with false.
#pragma once

#include <cstdint>

#include "Console.h"
#include "PointSet.h"
#include "RunProgress.h"
#include "VoronoiSweep.h"

template <typename WriteEdge>
bool WalkEdges(VoronoiSweep& diagram, const PointSet& points, bool debugMode, WriteEdge write) {
  diagram.ResetIterator();
  if (debugMode) OutputLine("\n-------------------------------");
  // A diagram of n sites has fewer than 3n edges; only the progress needs this.
  const double edgeBound = 3.0 * static_cast<double>(points.xs.size());
  int32_t index = 0;
  Edge edge;
  while (diagram.NextEdge(edge)) {
    const double xs[2] = {points.frame.FromFrameX(edge.x1), points.frame.FromFrameX(edge.x2)};
    const double ys[2] = {points.frame.FromFrameY(edge.y1), points.frame.FromFrameY(edge.y2)};
    if (!write(index, xs, ys, edge)) return false;
    ++index;
    if (debugMode) {
      DebugPrint("GOT Line (%12.3f, %12.3f) \t--> (%12.3f, %12.3f)\n", xs[0], ys[0], xs[1], ys[1]);
    }
    ShowProgress(Phase::Writing, index / edgeBound);
  }
  return true;
}
