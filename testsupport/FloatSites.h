// FloatSites: a point set as the generator takes it, 32-bit floats and a clip
// rectangle.
#pragma once

#include <vector>

#include "Points.h"

struct FloatSites {
  std::vector<float> xs, ys;
  float rect[4];  // min x, max x, min y, max y

  // Moves each side of the rectangle out by `x` or `y`.
  void Widen(float x, float y);
};

// The distinct float roundings of `points`, in the order first met, with their
// bounds as the rectangle: the generator would merge equal ones, and the checks
// need each site once.
FloatSites DistinctFloatSites(const Points& points);
