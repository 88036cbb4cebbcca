// Finality: which owned cells of a run over part of the points are the whole
// run's cells.
//
// A cell is final when no point the run did not read can change it. A point u
// changes the cell of p exactly when some place of the cell lies nearer u than
// p: inside the circle through p about one of the cell's vertices (the
// vertex's empty circle), or, for a side that runs to infinity (p and q on the
// hull of what was read), beyond the line through p and q. So a cell is final
// when every vertex's closed empty circle misses every closed box of the
// unknown (TileWindow.h) and, for each side without end, no corner of those
// boxes lies strictly beyond the line through its two sites (a point on that
// line, past the two, leaves the side as it is). Where the whole input's
// convex hull is known (a run that read all points), a side without end is
// tested against the hull's vertices instead, which no point lies beyond, and
// a circle that meets a box against the points in it; a tile, which knows the
// input's outline only, against the bounds of its points by column and row. A site with no side at all
// (the only one read, or all read on one line) is final only when nothing is
// unknown.
//
// What is written is the cell cut to the rectangle, so a side whose one end's
// circle reaches the unknown is still final where the cut cell is: that end
// lies beyond the rectangle grown by 2^-20 of its size, and the disks through the
// sites about the side's crossings with that grown border (and about a grown
// corner the cell may hold) miss the unknown. A cell along the input's border,
// whose nearly collinear neighbours give circles far wider than the halo, is
// so final at the first halo (IsClearInRectangle says why and how the side
// keeps its place in the sweep's order).
//
// The tests are exact, for the float sites the sweep holds: a circle is tested
// in double where that is far from deciding, else in exact rationals; lines by
// the generator's exact orientation. Every vertex and side is the whole run's,
// then, so the cell's ring is too, sides in the same order.
//
// FinalityRecorder is a DiagramSink that records this while the sweep runs,
// beside the writer's own sink (TeeSink hands each call to both).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "DiagramSink.h"
#include "LargeMemory.h"
#include "TileWindow.h"

class FinalityRecorder final : public DiagramSink {
 public:
  // `xs`, `ys`: the points given to the sweep (frame units), `count` of them;
  // `owned` one flag per point, null for all; `unknown` in frame units.
  FinalityRecorder(const float* xs, const float* ys, int32_t count, const uint8_t* owned,
                   std::vector<FrameBox> unknown);
  VertexRule Rule() const override { return VertexRule::Circumcentre; }
  void Begin(const SweepFrame& frame) override;
  void Vertex(const CircleEvent& event) override;
  void Bisector(const FinishedBisector& bisector) override;
  void Discard() override {}

  // The vertices of a convex polygon that holds every point of the input
  // (frame units): open sides are tested against them instead of the boxes.
  void UseHull(std::vector<SweepPoint> hull) { hullFrame = std::move(hull); }

  // Where the run knows the unknown points themselves (it read all points),
  // a circle that meets a box is asked of them: whether any of them lies in
  // the closed circle through a, b and c (counter-clockwise, in the sweep's
  // frame, whose scale exponent comes last).
  using PointsInCircle = std::function<bool(const SweepPoint&, const SweepPoint&, const SweepPoint&, int)>;
  void UsePoints(PointsInCircle points) { pointsInCircle = std::move(points); }

  // Where the run knows the outline of all points (their bounds by column and
  // by row, outside what was read), a circle that meets a box is clear when it
  // misses every column's part or every row's: no unknown point lies outside
  // either.
  void UseOutline(std::vector<FrameBox> columns, std::vector<FrameBox> rows) {
    columnsFrame = std::move(columns);
    rowsFrame = std::move(rows);
  }

  // Whether the cell of owned point `point` (a group's first) is final.
  bool IsFinal(int32_t point) const;
  // Whether it is final only as cut to the rectangle: some side's far end may
  // lie elsewhere in the whole run, whose neighbours beyond the rectangle may
  // differ. Its ring of float sides is the whole run's; a ring cut in double
  // (CellRings), by every neighbour, need not be.
  bool IsFinalOnlyAsCut(int32_t point) const;

 private:
  enum : uint8_t { Seen = 1, NotFinal = 2, AsCut = 4 };
  enum : uint8_t { Untested, Clear, Blocked };
  bool IsClear(int32_t vertex);
  bool MissesAll(const SweepPoint corner[3], const std::vector<FrameBox>& boxes) const;
  bool IsOpenSideClear(const SweepPoint& p, const SweepPoint& q, int32_t vertex) const;
  // When the sweep hands a side out (the top of the circle of the event then).
  struct SideTiming {
    bool pinned = true;          // at the same event in the whole run
    double earliest = HUGE_VAL;  // else not before this in the whole run
    double anchor = HUGE_VAL;    // where pinned and written: its event
  };
  bool IsClearInRectangle(const SweepPoint& p, const SweepPoint& q, const SweepPoint* const end[2],
                          const bool blocked[2], SideTiming& timing) const;
  bool IsHandedInOrder(int32_t site, const SideTiming& timing) const;
  double AnchorTop(const SweepPoint& p, const SweepPoint* first, const SweepPoint* second) const;
  bool IsCornerClear(int32_t site) const;
  bool DiskMissesUnknown(double centreX, double centreY, double radius2, double scale) const;
  bool CentreOf(int32_t vertex, double& x, double& y) const;
  void Mark(int32_t site, uint8_t flags);

  const float* xs;
  const float* ys;
  const uint8_t* owned;
  std::vector<FrameBox> unknownFrame;  // as given
  std::vector<FrameBox> unknown;       // in the sweep's frame
  std::vector<SweepPoint> hullFrame;   // as given, empty when unknown
  PointsInCircle pointsInCircle;
  std::vector<FrameBox> columnsFrame, rowsFrame;
  int32_t scaleExponent = 0;
  // The rectangle, and it grown by 2^-20 of its size to float bounds, in the
  // sweep's frame: a vertex beyond the grown one rounds beyond the rectangle,
  // whichever points made it.
  FrameBox rectangle{}, grown{};
  // Per point, the event of its first side written and handed out at the same
  // event by every run, rounded up; infinite until then.
  std::vector<float, LargeAllocator<float>> anchoredAt;
  // Per corner of `grown`, the points read that lie nearest it (any of them,
  // up to the doubt of double): whose cell may hold that corner.
  std::array<std::vector<int32_t>, 4> nearCorner;
  int32_t count = 0;
  std::vector<uint8_t, LargeAllocator<uint8_t>> state;  // per point
  std::vector<std::array<int32_t, 3>, LargeAllocator<std::array<int32_t, 3>>> triples;  // per vertex
  std::vector<uint8_t, LargeAllocator<uint8_t>> clearVertex;                             // per vertex, Untested first
};

// Hands every call of the sweep to two sinks, the first one's vertex rule.
// The points on the border of the convex hull of the points (frame units),
// exact, its vertices and the points along its sides; a few points or all on
// one line give what they span.
std::vector<SweepPoint> ConvexHull(const float* xs, const float* ys, size_t count);

class TeeSink final : public DiagramSink {
 public:
  TeeSink(DiagramSink& first, DiagramSink& second) : first(first), second(second) {}
  VertexRule Rule() const override { return first.Rule(); }
  void Begin(const SweepFrame& frame) override {
    first.Begin(frame);
    second.Begin(frame);
  }
  void Vertex(const CircleEvent& event) override {
    first.Vertex(event);
    second.Vertex(event);
  }
  void Bisector(const FinishedBisector& bisector) override {
    first.Bisector(bisector);
    second.Bisector(bisector);
  }
  void Discard() override {
    first.Discard();
    second.Discard();
  }

 private:
  DiagramSink& first;
  DiagramSink& second;
};
