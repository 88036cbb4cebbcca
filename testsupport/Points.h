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
// The tool's clip rectangle for `bounds` and -sf `percent`: each side moved out
// by the margin, which is rounded to float as the tool's is (its share taken
// with the float nearest 0.01), the side itself kept in double. `bounds` may be
// a header's, with its sides in either order.
Bounds WidenedBounds(const Bounds& bounds, double percent);
