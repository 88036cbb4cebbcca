// OwnedEdges: the edges a run over parts of the points owns, as the edge walk
// (EdgeWalk.h) takes them in place of the writer's own EdgeSink.
//
// An edge is owned by the point of its two that comes first in the input (the
// lower FID; of two parts of one multipoint the earlier): the one tile or
// strip that owns that point writes it. Its ends are the circumcentres and
// exact crossings of -exact, which only its sites fix, and the edge is a side
// of its owner's cell, which is final: so it is the whole run's edge, bit for
// bit. Edges come as EdgeSink hands them out (frame units, left and right the
// points' indices in the run's PointSet).
//
// A tile's (TileEdges) are its own sweep's owned edges in that sweep's order,
// read from its EdgeSink as they are written, so that no second copy is held.
// The strips' (SortedEdges) are gathered from many sweeps and ordered by their
// first point, then their second, then their first end's x and y and their
// second end's: the same order however the points were cut.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "EdgeSink.h"
#include "LargeMemory.h"

class OwnedEdges {
 public:
  virtual ~OwnedEdges() = default;
  virtual void ResetIterator() = 0;
  virtual bool NextEdge(Edge& edge) = 0;
};

class TileEdges final : public OwnedEdges {
 public:
  // `owned`: one flag per point of the sweep that filled `edges`.
  TileEdges(std::unique_ptr<EdgeSink> edges, const std::vector<uint8_t, LargeAllocator<uint8_t>>& owned)
      : edges(std::move(edges)), owned(owned) {}
  void ResetIterator() override { edges->ResetIterator(); }
  bool NextEdge(Edge& edge) override {
    while (edges->NextEdge(edge)) {
      if (owned[static_cast<size_t>(std::min(edge.left, edge.right))] != 0) return true;
    }
    return false;
  }

 private:
  std::unique_ptr<EdgeSink> edges;
  const std::vector<uint8_t, LargeAllocator<uint8_t>>& owned;
};

class SortedEdges final : public OwnedEdges {
 public:
  // `edges` in any order: they are put in the order above.
  explicit SortedEdges(std::vector<Edge> edges);
  void ResetIterator() override { next = 0; }
  bool NextEdge(Edge& edge) override {
    if (next == edges.size()) return false;
    edge = edges[next++];
    return true;
  }

 private:
  std::vector<Edge> edges;
  size_t next = 0;
};
