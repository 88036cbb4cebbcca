// HullCandidates: the few points of a stream that may be vertices of the
// convex hull of all, kept while the points go by (a tile's run reads every
// point once and keeps only its window's).
//
// The extremes so far in eight directions span an octagon inside the final
// hull; a point well inside it (by far more than any rounding into the frame)
// is no vertex of the hull, and no vertex once rounded. The others are kept,
// and thinned against the grown octagon whenever they double. HullIn gives the
// exact hull (ConvexHull) of the kept points in the frame: it holds every point
// of the stream as the frame rounds it.
//
// Beside it, the bounds of the points in each of a few thousand columns (by x)
// and rows (by y): where the input has no points, a tile need not fear any.
// A column is x in [k w, (k + 1) w) for a power of two w that doubles (two
// columns become one) whenever there are too many; its box is its points' own
// bounds, so any cut of the columns is sound.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "DiagramSink.h"
#include "LocalFrame.h"

// The points' bounds by column of one coordinate (the other swapped for rows).
class Columns {
 public:
  void Offer(double along, double across);
  // Each column's box in input units: (along min, across min, along max, across max).
  std::vector<std::array<double, 4>> Boxes() const;
  // The column width, and the columns again from it and their boxes (a tile
  // index keeps them).
  double Width() const { return width; }
  void Restore(double columnWidth, const std::vector<std::array<double, 4>>& columnBoxes);

 private:
  int64_t KeyOf(double along) const { return static_cast<int64_t>(std::floor(along / width)); }
  void Widen();

  double width = 0;  // 0 until the first point
  std::unordered_map<int64_t, std::array<double, 4>> boxes;
};

class HullCandidates {
 public:
  void Offer(double x, double y, int32_t record);
  std::vector<SweepPoint> HullIn(const LocalFrame& frame) const;

  struct Candidate {
    double x, y;
    int32_t record;
  };
  // The kept points whose place in the frame is a vertex of `hull`.
  std::vector<Candidate> OnHull(const LocalFrame& frame, const std::vector<SweepPoint>& hull) const;
  const Columns& ByX() const { return columns; }
  const Columns& ByY() const { return rows; }
  // What a stream of points left, kept by a tile index and given back to a tile.
  const std::vector<Candidate>& Kept() const { return kept; }
  void Restore(std::vector<Candidate> candidates, Columns byX, Columns byY);

 private:
  bool IsWellInside(double x, double y) const;
  void Thin();

  bool any = false;
  double extreme[8][2] = {};
  std::vector<Candidate> kept;
  size_t thinnedAt = 1024;
  Columns columns, rows;
};
