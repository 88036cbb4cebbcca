// CellSideSink: each bisector's part inside the rectangle, once, with its true
// ends: what the cells of the sites are made of (CellRings). Vertices are the
// circumcentres of their sites (VertexRule::Circumcentre), since the cells'
// areas are read off them.
#pragma once

#include <cstdint>
#include <vector>

#include "DiagramSink.h"
#include "LargeMemory.h"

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

// Two neighbouring sites whose bisector gave no side: outside the rectangle, of
// no length once rounded, or along its border. Their cells are still bounded by
// that bisector, so a cell whose float sides make no valid ring is cut from the
// rectangle with these neighbours too.
struct TouchingSites {
  int32_t first, second;
};
using TouchingList = std::vector<TouchingSites>;

class CellSideSink final : public DiagramSink {
 public:
  VertexRule Rule() const override { return VertexRule::Circumcentre; }
  void Begin(const SweepFrame& frame) override;
  void Vertex(const CircleEvent&) override {}
  void Bisector(const FinishedBisector& bisector) override;
  void Discard() override {
    sides.clear();
    touching.clear();
  }

  // Every cell side of the last run.
  const CellSideList& Sides() const { return sides; }
  // The neighbours whose bisector gave no side.
  const TouchingList& Touching() const { return touching; }

 private:
  SweepFrame frame{};
  CellSideList sides;
  TouchingList touching;
};
