// ArcVertices: one edge as a two-vertex Arc shape, in the arrays shapelib's
// SHPCreateSimpleObject takes.
#pragma once

struct ArcVertices {
  double xs[2];
  double ys[2];
};
