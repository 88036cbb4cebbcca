// Points: the box around a set, and the tool's rectangle around a box.
#include "Points.h"

#include <algorithm>

// Finds a set's bounding box and widens a box by a percentage of its size. The running box starts
// at the first point, so no infinities are needed.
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

Bounds WidenedBounds(const Bounds& b, double percent) {
  const double share = percent * static_cast<double>(0.01f);
  // A width of 200 at 5 percent gives about 10. Reversed sides give a negative margin, which still
  // moves them apart.
  const float marginX = static_cast<float>((b.maxX - b.minX) * share);
  const float marginY = static_cast<float>((b.maxY - b.minY) * share);
  return Bounds{b.minX - marginX, b.minY - marginY, b.maxX + marginX, b.maxY + marginY};
}
