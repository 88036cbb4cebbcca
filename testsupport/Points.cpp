// Points: the box around a set.
#include "Points.h"

#include <algorithm>

Bounds BoundsOf(const Points& points) {
  Bounds b{points[0][0], points[0][1], points[0][0], points[0][1]};
  for (const Point& p : points) {
    b.minX = std::min(b.minX, p[0]);
    b.minY = std::min(b.minY, p[1]);
    b.maxX = std::max(b.maxX, p[0]);
    b.maxY = std::max(b.maxY, p[1]);
  }
  return b;
}
