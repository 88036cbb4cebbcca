// PointSet: the usable points of the input, in the frame the generator computes
// in, with what ties each back to the input.
//
// Point k sits at (xs[k], ys[k]) in the frame and came from input record
// records[k]; records ascend, since points are kept in file order. The clip
// rectangle is the header's bounds widened by the margins, in the frame.
#pragma once

#include <cstdint>
#include <vector>

#include "LargeMemory.h"
#include "LocalFrame.h"

// A value per point: a million points fill megabytes of fresh memory, which huge
// pages map with a five hundredth of the faults.
template <typename T>
using PointArray = std::vector<T, LargeAllocator<T>>;

// The clip rectangle in the local frame, in the order Generate takes it.
struct ClipRect {
  float minX = 0;
  float maxX = 0;
  float minY = 0;
  float maxY = 0;
};

struct PointSet {
  PointArray<float> xs;
  PointArray<float> ys;
  PointArray<int32_t> records;
  int32_t recordCount = 0;  // of the input, the skipped ones included
  LocalFrame frame;
  ClipRect clip;
};
