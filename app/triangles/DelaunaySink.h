// DelaunaySink: the Delaunay triangles of the sweep, one per circle event, the
// triangles of one circle of four or more points under one vertex number.
//
// The sweep names each circle event's three sites counter-clockwise and its
// vertex (TriangleSink.h). Four or more points on one circle share one vertex
// record, or, where a triple's own vertex keeps a record of its own, meet at
// vertices of the very same coordinates (every vertex is its circle's centre
// rounded once, VertexRule::Circumcentre), joined by a bisector of no length.
// Such vertices are joined under the number of the lowest of them once the
// exact test finds the two triangles' four points on one circle, so that a
// writer can regroup a circle's polygon by its number (DelaunayWalk).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "DiagramSink.h"
#include "PointSet.h"
#include "TriangleSink.h"

class DelaunaySink final : public DiagramSink {
 public:
  // `points`: the sweep's points, in the frame, which the sites index.
  explicit DelaunaySink(const PointSet& points) : points(points) {}
  VertexRule Rule() const override { return VertexRule::Circumcentre; }
  void Begin(const SweepFrame& frame) override;
  void Vertex(const CircleEvent& event) override;
  void Bisector(const FinishedBisector& bisector) override;
  void Discard() override;

  // Every triangle of the last run, in sweep order; those of one circle share
  // a vertex number.
  const TriangleList& Triangles();

 private:
  int32_t Root(int32_t vertex);

  const PointSet& points;
  TriangleList triangles;
  std::vector<int32_t> firstTriangle;              // by vertex number; -1 for none
  std::vector<std::pair<int32_t, int32_t>> joins;  // vertices of one circle
  std::vector<int32_t> parent;                     // of the joined vertices' sets
};
