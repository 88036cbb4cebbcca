// DelaunayWalk: the Delaunay triangles of a computed diagram as every writer
// takes them (-delaunay).
//
// The sweep gives one triangle per Voronoi vertex (DelaunaySink), its three
// sites counter-clockwise; together they tile the convex hull of the distinct
// points. Where four or more points lie on one circle, the sweep's triangles of
// that circle (DelaunaySink gives them one vertex number) are regrouped into
// their polygon and cut
// again by one fixed rule: a fan from the point of the lowest index (the lowest
// record), so the triangles depend on the points alone, not on the order in
// which the sweep met them. A merged group of coincident points is its first
// point, as the edges name it.
//
// Each triangle is handed to `write` in the sweep's order with its values
// (TriangleValues: its three records counter-clockwise from the lowest, and its
// area in input units) and its shape in input units: one closed clockwise ring,
// as the shapefile wants outer rings, or where a mask crosses the triangle, the
// cut triangle's polygons, whose area is then the one given. Without a mask the
// triangles are whole; with one, a triangle wholly outside it is left out. In
// debug mode a separator line comes first and each written triangle's records
// are printed. `write` fails the run where it cannot write a triangle.
#pragma once

#include <cstdint>
#include <functional>

#include "ClipMask.h"
#include "PointSet.h"
#include "TriangleSink.h"

struct TriangleValues {
  int32_t index;       // of the written triangles, from 0
  int32_t records[3];  // counter-clockwise, the lowest first
  double area;         // in input units squared; of the cut part with a mask
};

struct TriangleShape {
  const double* xs;  // the whole triangle's ring: four vertices, closed, clockwise
  const double* ys;
  const PolygonParts* cut;  // null unless the mask cuts the triangle
};

void WalkTriangles(const TriangleList& triangles, const PointSet& points, ClipMask* mask, bool debugMode,
                   const std::function<void(const TriangleValues&, const TriangleShape&)>& write);
