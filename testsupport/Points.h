// Points: a point set in input coordinates, as tests write it into Point files
// and hand it to the generator, and the box around it.
#pragma once

#include <array>
#include <vector>

using Point = std::array<double, 2>;  // x, y
using Points = std::vector<Point>;

struct Bounds {
  double minX, minY, maxX, maxY;
};

// The smallest box holding every point; the set must not be empty.
Bounds BoundsOf(const Points& points);
