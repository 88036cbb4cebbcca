// PolygonParts: polygons as a shapefile shape holds them, the form every cut by
// the mask takes, and the turn of a ring, which says outer ring from hole.
#pragma once

#include <vector>

// Rings one after another, each closed, starting at partStarts[k]; outer rings
// clockwise, holes counter-clockwise, as the format wants them.
struct PolygonParts {
  std::vector<int> partStarts;
  std::vector<double> xs, ys;
  double area = 0;
};

// Twice the signed area of the closed ring of `count` vertices: negative for a
// clockwise ring, an outer one. Summed about the first vertex, so coordinates
// far from 0 cost no digits.
inline double TwiceSignedArea(const double* xs, const double* ys, int count) {
  double twice = 0;
  for (int k = 0; k + 1 < count; ++k) {
    twice += (xs[k] - xs[0]) * (ys[k + 1] - ys[0]) - (xs[k + 1] - xs[0]) * (ys[k] - ys[0]);
  }
  return twice;
}
