// EdgeSink: the diagram's edges clipped to the rectangle, the tool's default
// output.
//
// Contract
//   Each finished bisector is clipped to the rectangle (EdgeSink.cpp) and pushed
//   at the head of a list, which ResetIterator/NextEdge walk afterwards, newest
//   first; a bisector without ends is kept twice, as both its halves were. The
//   result is a pure function of the distinct finite points, the rectangle and
//   the vertex rule: the same bits for the same input, whatever its order. Every
//   edge is finite and lies in the rectangle as given.
//   With Sites::Kept each edge names the two sites it separates (Edge); with
//   Sites::Dropped left and right are -1 and an edge costs 16 bytes instead of 24.
//   The vertex rule is FloatMeeting unless asked: the edges as they always were.
//   Circumcentre gives every vertex from its three sites alone, so an edge owned
//   by two separate runs comes out the same in both, and every end where an edge
//   leaves the rectangle from its two sites alone: the exact crossing of their
//   bisector with the side, rounded once.
#pragma once

#include <atomic>
#include <cstdint>

#include "DiagramSink.h"

// One edge of the diagram inside the rectangle, from (x1, y1) to (x2, y2).
// `left` and `right` are the indices of the sites on either side, walking from
// the first end to the second; of an edge of length 0 the smaller index is
// `left`.
struct Edge {
  float x1, y1, x2, y2;
  int32_t left, right;
};

struct SegmentBlock;

class EdgeSink final : public DiagramSink {
 public:
  enum class Sites { Kept, Dropped };
  explicit EdgeSink(Sites sites = Sites::Kept, VertexRule rule = VertexRule::FloatMeeting);
  ~EdgeSink() override;
  EdgeSink(const EdgeSink&) = delete;
  EdgeSink& operator=(const EdgeSink&) = delete;

  VertexRule Rule() const override { return rule; }
  void Begin(const SweepFrame& frame) override;
  void Vertex(const CircleEvent&) override {}
  void Bisector(const FinishedBisector& bisector) override;
  void Discard() override;

  void ResetIterator();
  bool NextEdge(Edge& edge);

  // How many edges the running sweep has stored so far; another thread may ask
  // while Generate runs. The count only grows until Generate returns, and
  // NextEdge then hands out that many edges, so whatever depends on an edge's
  // number alone can be written before the sweep ends (a sweep cut short hands
  // out none).
  int64_t EdgesSoFar() const { return storedEdges.load(std::memory_order_relaxed); }

 private:
  void ClipExactly(const FinishedBisector& bisector);
  void Push(float x1, float y1, float x2, float y2, const FinishedBisector& bisector);
  void NewBlock();
  void Clear();

  const bool withSites;
  const VertexRule rule;
  SweepFrame frame{};
  SegmentBlock* segments = nullptr;       // newest block of the result
  // Read from other threads while the sweep runs: it only counts up, and the
  // readers take nothing else from the result.
  std::atomic<int64_t> storedEdges{0};
  SegmentBlock* cursor = nullptr;  // block of the next segment NextEdge reads
  int32_t cursorIndex = 0;         // that segment's index + 1 in its block
};
