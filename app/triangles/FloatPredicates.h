// FloatPredicates: the two signs the Delaunay triangles are decided by, exact
// for any float points.
//
// Each is evaluated in double first and taken where it lies clear of that
// evaluation's rounding; near zero (points nearly on one line, or on one
// circle) it is evaluated again in exact integers, every coordinate a multiple
// of the smallest float step among the points.
#pragma once

struct FloatPoint {
  float x, y;
};

// +1 when a, b, c turn counter-clockwise, -1 clockwise, 0 on one line.
int Turn(FloatPoint a, FloatPoint b, FloatPoint c);

// +1 when d lies inside the circle through a, b, c (counter-clockwise), -1
// outside, 0 on it.
int InCircle(FloatPoint a, FloatPoint b, FloatPoint c, FloatPoint d);
