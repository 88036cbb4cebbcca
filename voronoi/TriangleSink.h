// TriangleSink: the Delaunay triangles of the sites, one per circle event.
//
// Contract
//   Every Voronoi vertex the sweep makes or meets again, wherever it lies, gives
//   one Triangle: the input indices of its three sites counter-clockwise (a
//   merged group of coincident points named by its first index, as edges name
//   it) and the vertex's number (DiagramSink.h). The triangles tile the convex
//   hull of the distinct sites without overlap; four or more sites on one circle
//   come out as a fan of triangles that share their vertex number (or, where a
//   triple's own vertex rounds to the same point, its coordinates), so a consumer
//   can regroup such a polygon. Triangles are listed in sweep order.
#pragma once

#include <cstdint>
#include <vector>

#include "DiagramSink.h"
#include "LargeMemory.h"

struct Triangle {
  int32_t site[3];
  int32_t vertex;
};

// In huge pages: a million points make two million triangles.
using TriangleList = std::vector<Triangle, LargeAllocator<Triangle>>;

class TriangleSink final : public DiagramSink {
 public:
  explicit TriangleSink(VertexRule rule = VertexRule::FloatMeeting) : rule(rule) {}
  VertexRule Rule() const override { return rule; }
  void Begin(const SweepFrame& frame) override;
  void Vertex(const CircleEvent& event) override;
  void Bisector(const FinishedBisector&) override {}
  void Discard() override { triangles.clear(); }

  const TriangleList& Triangles() const { return triangles; }

 private:
  const VertexRule rule;
  TriangleList triangles;
};
