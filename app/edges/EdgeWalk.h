// EdgeWalk: the edges of a computed diagram as every writer takes them.
//
// Each edge of the list (an EdgeSink, or the edges a run over parts of the
// points owns: OwnedEdges) in its order, with its vertices mapped back from the
// local frame to the input's coordinates and, with -fid, the input records of
// its two sites, handed to `write` (index, xs[2], ys[2], left record, right
// record), which fails the run where it cannot write it; indexes count from 0. With a
// mask, an edge wholly outside it is left out, one that crosses its border is
// handed on as its pieces inside, and one of length 0 is no piece. In debug mode
// a separator line comes first and each written edge is printed; the progress
// bar follows the edges against their bound of three per point.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "ClipMask.h"
#include "Console.h"
#include "PointSet.h"
#include "RunProgress.h"
#include "EdgeSink.h"

template <typename EdgeList, typename WriteEdge>
void WalkEdges(EdgeList& diagram, const PointSet& points, bool debugMode, bool withSiteRecords,
               ClipMask* mask, WriteEdge write) {
  diagram.ResetIterator();
  if (debugMode) OutputLine("\n-------------------------------");
  // A diagram of n sites has fewer than 3n edges; only the progress needs this.
  const double edgeBound = 3.0 * static_cast<double>(points.xs.size());
  int32_t index = 0;
  const auto writeOne = [&](const double xs[2], const double ys[2], int32_t left, int32_t right) {
    write(index, xs, ys, left, right);
    ++index;
    if (debugMode) {
      DebugPrint("GOT Line (%12.3f, %12.3f) \t--> (%12.3f, %12.3f)\n", xs[0], ys[0], xs[1], ys[1]);
    }
  };
  // Where no record was skipped a point's index is its record: no lookup far
  // apart in a large array per edge.
  // Records never fall, but a multipoint repeats its own: only records all
  // distinct and ending at the count are the indices.
  const bool recordsAreIndices =
      !points.records.empty() && points.records.back() == static_cast<int32_t>(points.records.size()) - 1 &&
      std::adjacent_find(points.records.begin(), points.records.end()) == points.records.end();
  Edge edge;
  int64_t walked = 0;
  std::vector<std::array<double, 4>> pieces;
  while (diagram.NextEdge(edge)) {
    ShowProgress(Phase::Writing, static_cast<double>(++walked) / edgeBound);
    const double xs[2] = {points.frame.FromFrameX(edge.x1), points.frame.FromFrameX(edge.x2)};
    const double ys[2] = {points.frame.FromFrameY(edge.y1), points.frame.FromFrameY(edge.y2)};
    // Two lookups far apart in a large array: only where the table takes them.
    int32_t left = 0, right = 0;
    if (withSiteRecords) {
      left = recordsAreIndices ? edge.left : points.records[static_cast<size_t>(edge.left)];
      right = recordsAreIndices ? edge.right : points.records[static_cast<size_t>(edge.right)];
    }
    if (mask == nullptr) {
      writeOne(xs, ys, left, right);
      continue;
    }
    if (xs[0] == xs[1] && ys[0] == ys[1]) continue;
    const ClipMask::Place place = mask->Locate(std::min(xs[0], xs[1]), std::min(ys[0], ys[1]),
                                               std::max(xs[0], xs[1]), std::max(ys[0], ys[1]));
    if (place == ClipMask::Place::Outside) continue;
    if (place == ClipMask::Place::Inside) {
      writeOne(xs, ys, left, right);
      continue;
    }
    mask->CutSegment(xs, ys, pieces);
    for (const auto& piece : pieces) {
      const double pieceXs[2] = {piece[0], piece[2]};
      const double pieceYs[2] = {piece[1], piece[3]};
      writeOne(pieceXs, pieceYs, left, right);
    }
  }
}
