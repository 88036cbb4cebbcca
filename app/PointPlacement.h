// PointPlacement: the points of any input, as read, placed in the frame the
// generator computes in, with the margins and the clip rectangle.
//
// The frame is that of the points' own bounds (LocalFrame); without points the
// input's bounds serve. Margins are the margin percentage of the input's bounds
// (the shapefile's header, or the extent of a layer read through GDAL), each side
// of the clip rectangle that bound widened by its margin. In debug mode the
// margins are printed. A clip rectangle that floats cannot hold in the points'
// frame is refused with "Invalid bounds in input file!".
#pragma once

#include <cstdint>
#include <vector>

#include "Options.h"
#include "PointSet.h"

// The usable points as read, in input units, before the frame is known.
struct ReadPointList {
  PointArray<double> xs;
  PointArray<double> ys;
  PointArray<int32_t> records;
};

// Keeps the point of input record `record` as read, unless a coordinate is not
// a finite number: that record is skipped with a warning.
void KeepPoint(ReadPointList& read, double x, double y, int32_t record);

// Whether the x and y bounds (entries 0 and 1) and their extents are finite.
bool AreUsableBounds(const double minBound[2], const double maxBound[2]);

// Sets the clip rectangle to the given sides (input units), each rounded once
// into the frame; false, with "Invalid bounds in input file!" written, when
// floats cannot hold it there.
bool UseClipRectangle(PointSet& points, double minX, double minY, double maxX, double maxY);

// Fills `points` from `read` (its records moved); false, with its message
// written, when the clip rectangle is unusable.
bool SettlePoints(const Options& options, ReadPointList& read, const double minBound[2],
                  const double maxBound[2], PointSet& points);
