// PointSites: the run's points as the generator's exact predicates take them
// (ExactPredicates: orientation and in-circle, a double filter, then exact
// integers), so the triangles are decided by the sweep's own tests on the very
// floats it saw.
#pragma once

#include <cstdint>

#include "PointSet.h"
#include "SweepRecords.h"

// Point `site` of the run, in the frame.
inline Site SiteOf(const PointSet& points, int32_t site) {
  return Site{{points.xs[static_cast<size_t>(site)], points.ys[static_cast<size_t>(site)], site}, 0};
}
