// PointDots: the points of a picture, each a dot in a ring of another colour,
// so a point stays visible where lines meet or on any fill.
//
// All rings are drawn before all dots, so no ring covers a neighbour's dot.
// Every vertex of every shape is a point; a shape without one adds nothing.
#pragma once

#include <vector>

#include "Canvas.h"
#include "PictureFrame.h"
#include "ShapeVertices.h"

struct DotStyle {
  double radius;
  Colour colour;
  double ringRadius;
  Colour ringColour;
};

void DrawPointDots(Canvas& canvas, const PictureFrame& frame,
                   const std::vector<std::vector<Vertex>>& points, const DotStyle& style);
