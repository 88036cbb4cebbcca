// VoronoiSweep: Fortune's sweep over single-precision sites, clipped to a rectangle.
//
// Contract
//   Generate(xs, ys, count, x limits) copies the points, sorts them (y,
//   then x), merges coincident ones, ignores non-finite ones and sweeps upward.
//   Every Voronoi edge is clipped to the rectangle as soon as both its ends are
//   known (the still-open ones after the sweep) and pushed at the head of the
//   result list, which ResetIterator/NextEdge walk afterwards. The result is a
//   pure function of the distinct finite points and the rectangle: the same bits
//   for the same input, whatever its order.
//   Every edge is finite and lies in the rectangle, for any float input: sites
//   whose largest coordinate lies outside 2^-40..2^50 are moved by a power of
//   two (SafeScaleExponent) and back, exactly.
//   Each edge names the two sites it separates by their index in the points
//   given; a merged group of coincident points is named by its first index.
//   A generator made for cell sides hands out, instead of edges, each bisector's
//   part inside the rectangle once, with its true ends (CellSide, CellSides): what
//   the cells of the sites are made of (CellRings). A generator made for edge
//   lines hands out the same edges without their sites (left and right -1) and
//   keeps 16 bytes per edge instead of 24.
//   Generate returns false only when memory for its tables or nodes cannot be had;
//   the result is then empty. The generator never writes to the console.
//   How the sweep computes and what it costs: SweepState.h.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "LargeMemory.h"

// One edge of the diagram inside the rectangle, from (x1, y1) to (x2, y2).
// `left` and `right` are the indices of the sites on either side, walking from
// the first end to the second; of an edge of length 0 the smaller index is
// `left`.
struct Edge {
  float x1, y1, x2, y2;
  int32_t left, right;
};

// One bisector's part inside the rectangle, as the cells on its two sides share
// it: from (x1, y1) to (x2, y2), with site `left` on its left. An end is a vertex
// of the diagram, numbered (vertex1, vertex2) alike in every side that ends there
// and never moved, or a point where the bisector leaves the rectangle (-1), put
// exactly on that side. A side is handed out once, and only where it has length
// inside the rectangle or both its ends are vertices.
struct CellSide {
  float x1, y1, x2, y2;
  int32_t left, right;
  int32_t vertex1, vertex2;
};

// In huge pages: a million points' sides are a hundred megabytes, written once
// and then read in no order.
using CellSideList = std::vector<CellSide, LargeAllocator<CellSide>>;

enum class DiagramParts { Edges, EdgeLines, CellSides };

// The one place that says which magnitudes the sweep's float arithmetic holds:
// 0 when the largest coordinate's magnitude lies in 2^-40..2^50 (or is 0),
// else the power of two that brings it into [2^9, 2^10). The generator scales
// its sites by it; a caller that maps other numbers to floats uses it to get
// there first.
int SafeScaleExponent(double largest);

class SweepState;

class VoronoiSweep {
 public:
  explicit VoronoiSweep(DiagramParts parts = DiagramParts::Edges);
  ~VoronoiSweep();
  VoronoiSweep(const VoronoiSweep&) = delete;
  VoronoiSweep& operator=(const VoronoiSweep&) = delete;

  bool Generate(const float* xs, const float* ys, int32_t count,
                float minX, float maxX, float minY, float maxY);
  void ResetIterator();
  bool NextEdge(Edge& edge);
  // Every cell side of the last Generate, for a generator made for them.
  const CellSideList& CellSides() const;

  // Finite input points that coincided with another one and were merged into it
  // by the last Generate.
  int32_t MergedSiteCount() const;

  // How many edges Generate has stored so far; another thread may ask while it
  // runs. The count only grows until Generate returns, and NextEdge then hands
  // out that many edges, so whatever depends on an edge's number alone can be
  // written before the sweep ends (a Generate that fails hands out none).
  int64_t EdgesSoFar() const;

  // How many of the sorted sites the running sweep has placed on its beach line,
  // for a progress bar; another thread may ask while Generate runs. It grows to
  // the sites left after merging.
  int32_t SitesPassed() const;

 private:
  std::unique_ptr<SweepState> state;
};
