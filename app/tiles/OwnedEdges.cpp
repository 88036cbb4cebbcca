// OwnedEdges: the strips' owned edges in the order every cut of the points gives.
#include "OwnedEdges.h"

#include <algorithm>
#include <tuple>

SortedEdges::SortedEdges(std::vector<Edge> owned) : edges(std::move(owned)) {
  // Indices follow the records, in a tile as in the whole run, so the points'
  // order is their FIDs'; two halves of one endless bisector differ in their ends.
  const auto key = [](const Edge& e) {
    return std::make_tuple(std::min(e.left, e.right), std::max(e.left, e.right), e.x1, e.y1, e.x2, e.y2);
  };
  std::sort(edges.begin(), edges.end(), [&](const Edge& a, const Edge& b) { return key(a) < key(b); });
}
