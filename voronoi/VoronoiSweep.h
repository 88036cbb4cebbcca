// VoronoiSweep: Fortune's sweep over single-precision sites, handing the diagram
// to a sink.
//
// Contract
//   Generate(xs, ys, count, rectangle, sink) copies the points, sorts them (y,
//   then x), merges coincident ones, ignores non-finite ones, sweeps upward and
//   hands every Voronoi vertex and every finished bisector to the sink
//   (DiagramSink.h), which keeps what its output needs: EdgeSink the edges
//   clipped to the rectangle, CellSideSink the sides of the cells, TriangleSink
//   the Delaunay triangles. What the sink is handed is a pure function of the
//   distinct finite points, the rectangle and the sink's vertex rule: the same
//   bits for the same input, whatever its order. Sites whose largest coordinate
//   lies outside 2^-40..2^50 are moved by a power of two (SafeScaleExponent),
//   which the sink is told so it can move its output back, exactly.
//   Sites are named by their index in the points given; a merged group of
//   coincident points is named by its first index.
//   Generate returns false only when memory for its tables or nodes cannot be had;
//   the sink is then told to hand out nothing (Discard). The generator never
//   writes to the console.
//   How the sweep computes and what it costs: SweepState.h.
#pragma once

#include <cstdint>
#include <memory>

#include "DiagramSink.h"

// The one place that says which magnitudes the sweep's float arithmetic holds:
// 0 when the largest coordinate's magnitude lies in 2^-40..2^50 (or is 0),
// else the power of two that brings it into [2^9, 2^10). The generator scales
// its sites by it; a caller that maps other numbers to floats uses it to get
// there first.
int SafeScaleExponent(double largest);

class SweepState;

class VoronoiSweep {
 public:
  VoronoiSweep();
  ~VoronoiSweep();
  VoronoiSweep(const VoronoiSweep&) = delete;
  VoronoiSweep& operator=(const VoronoiSweep&) = delete;

  bool Generate(const float* xs, const float* ys, int32_t count,
                float minX, float maxX, float minY, float maxY, DiagramSink& sink);

  // Finite input points that coincided with another one and were merged into it
  // by the last Generate.
  int32_t MergedSiteCount() const;

  // How many of the sorted sites the running sweep has placed on its beach line,
  // for a progress bar; another thread may ask while Generate runs. It grows to
  // the sites left after merging.
  int32_t SitesPassed() const;

 private:
  std::unique_ptr<SweepState> state;
};
