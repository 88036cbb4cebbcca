// OwnedEdges: the edges a run over parts of the points owns, as the edge walk
// (EdgeWalk.h) takes them in place of the writer's own EdgeSink.
//
// An edge is owned by the point of its two that comes first in the input (the
// lower FID; of two parts of one multipoint the earlier): the one tile or
// strip that owns that point writes it. Its ends are the circumcentres and
// exact crossings of -exact, which only its sites fix, and the edge is a side
// of its owner's cell, which is final: so it is the whole run's edge, bit for
// bit. Edges are held as EdgeSink hands them out (frame units, left and right
// the points' indices in the run's PointSet), ordered by their first point,
// then their second, then their first end's x and y and their second end's:
// the same order however the points were cut.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "EdgeSink.h"

class OwnedEdges {
 public:
  // `edges` in any order: they are put in the order above.
  explicit OwnedEdges(std::vector<Edge> edges);

  const std::vector<Edge>& All() const { return edges; }
  void ResetIterator() { next = 0; }
  bool NextEdge(Edge& edge) {
    if (next == edges.size()) return false;
    edge = edges[next++];
    return true;
  }

 private:
  std::vector<Edge> edges;
  size_t next = 0;
};
