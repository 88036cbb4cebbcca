// A test's check of the cells: each site's ring against the same cell found in
// double by brute force (ReferenceDiagram.h), and all rings together against the
// rectangle they must tile.
#pragma once

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "CellRings.h"
#include "ReferenceDiagram.h"
#include "CellSideSink.h"
#include "VoronoiSweep.h"

inline double RingArea(const std::vector<RingPoint>& ring) {
  double twice = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const RingPoint p = ring[i], q = ring[(i + 1) % ring.size()];
    twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  return twice / 2;
}

inline double PolygonArea(const reference::Polygon& cell) {
  double twice = 0;
  for (size_t i = 0; i < cell.size(); ++i) {
    const reference::Point p = cell[i], q = cell[(i + 1) % cell.size()];
    twice += p.x * q.y - q.x * p.y;
  }
  return twice / 2;
}

// Empty when every cell of the distinct sites `xs`, `ys` matches its reference
// area within `relative` of it plus a float rounding along its border, no ring
// repeats a vertex or runs clockwise, and the areas add up to the rectangle's
// within 1e-9 of it.
inline std::string CheckCells(const std::vector<float>& xs, const std::vector<float>& ys,
                              const float rect[4], double relative) {
  VoronoiSweep sweep;
  CellSideSink sides;
  if (!sweep.Generate(xs.data(), ys.data(), static_cast<int32_t>(xs.size()), rect[0], rect[1],
                      rect[2], rect[3], sides)) {
    return "Generate failed";
  }
  CellRings rings(sides.Sides(), sides.Touching(), xs.data(), ys.data(), static_cast<int32_t>(xs.size()),
                        rect[0], rect[1], rect[2], rect[3]);
  const std::vector<reference::Polygon> expected = reference::Cells(xs, ys, rect);
  const double magnitude = std::max({std::fabs(rect[0]), std::fabs(rect[1]), std::fabs(rect[2]),
                                     std::fabs(rect[3])});
  const double step = std::ldexp(magnitude, -22);  // a few float roundings
  const double rectArea = (double{rect[1]} - rect[0]) * (double{rect[3]} - rect[2]);
  std::ostringstream problems;
  double total = 0;
  std::vector<RingPoint> ring;
  for (size_t i = 0; i < xs.size(); ++i) {
    rings.Ring(static_cast<int32_t>(i), ring);
    const double area = ring.empty() ? 0 : RingArea(ring);
    total += area;
    const double want = expected[i].empty() ? 0 : PolygonArea(expected[i]);
    const double tolerance = relative * want + step * reference::Perimeter(expected[i]) + 1e-300;
    if (!(std::fabs(area - want) <= tolerance)) {
      problems << "site " << i << " (" << xs[i] << ", " << ys[i] << "): area " << area
               << ", reference " << want << "; ";
    }
    if (area < 0) problems << "site " << i << " runs clockwise; ";
    for (size_t k = 0; k < ring.size(); ++k) {
      const RingPoint p = ring[k], q = ring[(k + 1) % ring.size()];
      if (p.x == q.x && p.y == q.y) problems << "site " << i << " repeats a vertex; ";
    }
  }
  if (!(std::fabs(total - rectArea) <= 1e-9 * rectArea)) {
    problems << "cells add up to " << total << " of a rectangle of " << rectArea << "; ";
  }
  return problems.str();
}
