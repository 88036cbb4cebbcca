// PointSet: the usable points of the input, in the frame the generator computes
// in, with what ties each back to the input.
//
// Point k sits at (xs[k], ys[k]) in the frame and came from input record
// records[k]; records ascend, since points are kept in file order. The clip
// rectangle is the header's bounds widened by the margins, in the frame.
//
// The points of any input, as read, are placed in that frame (SettlePoints):
// the frame is that of the points' own bounds (LocalFrame); without points the
// input's bounds serve. Margins are the margin percentage of the input's bounds
// (the shapefile's header, or the extent of a layer read through GDAL), each side
// of the clip rectangle that bound widened by its margin. In debug mode the
// margins are printed. A clip rectangle that floats cannot hold in the points'
// frame is refused with "Invalid bounds in input file!".
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "LargeMemory.h"
#include "LocalFrame.h"
#include "Options.h"
#include "HullCandidates.h"
#include "TileWindow.h"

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
  // The points as read, in input units (empty for a set made otherwise): what
  // tells points that really coincide from distinct ones merged on one float
  // position in the frame.
  PointArray<double> readXs;
  PointArray<double> readYs;
  TileScope tile;  // a tile's run: which points it owns, where the unknown lies
};

// Warns of the `merged` points the sweep merged into another on one float
// position: those that coincide as read with an earlier one there, and apart
// those that differ from every earlier one (the frame's floats could not tell
// them apart). Sorts only when some were merged, so a run without merged points
// pays nothing; without the points as read every merged point counts as
// coincident.
void ReportMerged(const PointSet& points, int64_t merged);

// The usable points as read, in input units, before the frame is known.
// With a tile's window, only the points the grown window reads are kept, and
// the bounds of all are followed: the frame is the whole input's.
struct ReadPointList {
  PointArray<double> xs;
  PointArray<double> ys;
  PointArray<int32_t> records;
  const TileWindow* window = nullptr;
  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
  HullCandidates hull;  // of all points, a tile's run included
};

// Keeps the point of input record `record` as read, unless a coordinate is not
// a finite number: that record is skipped with a warning.
void KeepPoint(ReadPointList& read, double x, double y, int32_t record);

// Whether the x and y bounds (entries 0 and 1) and their extents are finite.
bool AreUsableBounds(const double minBound[2], const double maxBound[2]);

// Sets the clip rectangle to the given sides (input units), each rounded once
// into the frame; fails with "Invalid bounds in input file!" when floats cannot
// hold it there.
void UseClipRectangle(PointSet& points, double minX, double minY, double maxX, double maxY);

// Fills `points` from `read` (its records moved); fails when the points spread
// beyond what floats hold in one frame, or the clip rectangle is unusable.
void SettlePoints(const Options& options, ReadPointList& read, const double minBound[2],
                  const double maxBound[2], PointSet& points);
