// PointSet: the usable points of the input, in the frame the generator computes
// in, with what ties each back to the input.
//
// Point k sits at (xs[k], ys[k]) in the frame and came from input record
// records[k]; records ascend, since points are kept in file order. The clip
// rectangle is the header's bounds widened by the margins, in the frame.
#pragma once

#include <cstdint>
#include <vector>

#include "LocalFrame.h"

// The clip rectangle in the local frame, in the order Generate takes it.
struct ClipRect {
  float minX = 0;
  float maxX = 0;
  float minY = 0;
  float maxY = 0;
};

struct PointSet {
  std::vector<float> xs;
  std::vector<float> ys;
  std::vector<int32_t> records;
  int32_t recordCount = 0;  // of the input, the skipped ones included
  LocalFrame frame;
  ClipRect clip;
};
