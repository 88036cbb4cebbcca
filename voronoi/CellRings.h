// CellRings: each site's Voronoi cell cut to the rectangle, as one ring, built
// from the cell sides a generator handed out.
//
// Contract
//   Ring(site) gives the ring of the cell of input point `site` (an index the
//   generator named; a point merged into another has none), counter-clockwise,
//   the first vertex not repeated: each side of the cell walked with the cell on
//   its left, from vertex to vertex by their numbers, and along the rectangle's
//   border, corners included, from where one side leaves it to where the next
//   comes in. Neighbouring cells share the ends of their common side bit for
//   bit. No two consecutive vertices are equal and no vertex is a spike of zero
//   width. A site without sides or neighbours has the whole rectangle when it is
//   the one nearest the rectangle's centre (the cell that holds it all), else
//   nothing (false), which the caller counts with the cells that have no area
//   there.
//   Where the float sides make no ring that GEOS would take (they do not
//   close, collapse to a sliver of no width, or cross themselves where
//   vertices a float step apart swap order), that one cell is cut from the
//   rectangle by the bisectors of its neighbours in double instead:
//   a valid ring whose vertices are no floats, within a float step of the
//   sides its neighbours keep. Every other ring is the float one, bit for bit.
//
// Cost
//   O(n) to index the sides by site; a ring costs O(k log k) for k sides.
#pragma once

#include <cstdint>
#include <vector>

#include "CellSideSink.h"

// In double: a cell cut in double has vertices between the floats.
struct RingPoint {
  double x, y;
};

class CellRings {
 public:
  // `xs`, `ys` and `count`: the points given to Generate; the rectangle as given;
  // `touching`: the sink's neighbours without a side.
  CellRings(const CellSideList& sides, const TouchingList& touching, const float* xs, const float* ys,
            int32_t count, float minX, float maxX, float minY, float maxY);

  // False, with `ring` empty, when the site has no cell with sides in the rectangle.
  // Not const: the walk reuses the object's own scratch lists from ring to ring.
  bool Ring(int32_t site, std::vector<RingPoint>& ring);

  // Hints for a walk that knows which sites come next: each asks the memory for
  // what Ring(site) reads, so the misses of several cells overlap. Sides reads
  // the site's entries, so it pays when Entries was asked for that site a few
  // cells before.
  void PrefetchEntries(int32_t site) const;
  void PrefetchSides(int32_t site) const;

 private:
  struct Step {  // a side as one cell walks it
    RingPoint from, to;
    int32_t fromVertex, toVertex;
  };
  Step StepOf(int32_t entry) const;
  double BorderPosition(RingPoint p) const;
  bool IsOnBorder(RingPoint p) const;
  void AddCornersBetween(double from, double to, std::vector<RingPoint>& ring) const;
  int32_t StepFromVertex(int32_t vertex) const;
  int32_t StepFromBorder(double position) const;
  int32_t NearestToCentre(const float* xs, const float* ys, int32_t count) const;
  void AddNeighbours(int32_t site, std::vector<int32_t>& found) const;
  bool CutInDouble(int32_t site, std::vector<RingPoint>& ring);

  const CellSideList& sides;
  const float* siteXs;
  const float* siteYs;
  float minX, maxX, minY, maxY;
  // In huge pages, like the sides: read once per cell, in no order.
  std::vector<int32_t, LargeAllocator<int32_t>> firstEntry;  // per site, into entries; one more at the end
  std::vector<int32_t, LargeAllocator<int32_t>> entries;     // side index * 2, + 1 when walked backwards
  int32_t wholeRectangleSite = -1;
  // The neighbours without a side, both ways round, sorted by site.
  std::vector<std::pair<int32_t, int32_t>> touchingBySite;
  // The current cell's steps, and where each can be found from the one before:
  // by its first vertex, or by its place on the border (sorted where many).
  std::vector<Step> steps;
  std::vector<std::pair<int32_t, int32_t>> byVertex;
  std::vector<std::pair<double, int32_t>> byBorder;
};
