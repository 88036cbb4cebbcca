// HullCandidates: the few points of a stream that may be vertices of the
// convex hull of all, kept while the points go by (a tile's run reads every
// point once and keeps only its window's).
//
// The extremes so far in eight directions span an octagon inside the final
// hull; a point well inside it (by far more than any rounding into the frame)
// is no vertex of the hull, and no vertex once rounded. The others are kept,
// and thinned against the grown octagon whenever they double. HullIn gives the
// exact hull (ConvexHull) of the kept points in the frame: it holds every point
// of the stream as the frame rounds it.
#pragma once

#include <vector>

#include "DiagramSink.h"
#include "LocalFrame.h"

class HullCandidates {
 public:
  void Offer(double x, double y);
  std::vector<SweepPoint> HullIn(const LocalFrame& frame) const;

 private:
  bool IsWellInside(double x, double y) const;
  void Thin();

  bool any = false;
  double extreme[8][2] = {};
  std::vector<double> kept;  // x, y, x, y, ...
  size_t thinnedAt = 1024;
};
