// edge_picture: draws a point shapefile and the Voronoi edges cellquill wrote
// for it into a PNG, for the README.
//
//   edge_picture points.shp edges.shp picture.png [width]
//
// The picture frames the edges' bounds (the clip rectangle) at `width` pixels
// (default 800) on white: a light frame for the rectangle, the edges in dark
// blue, then every point as a red dot in a white ring, so points stay visible
// where edges meet. Status 0 when the picture was written, 1 otherwise, with a
// line on standard error.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Palette.h"
#include "PictureFrame.h"
#include "PngFile.h"
#include "PointDots.h"
#include "ShapeVertices.h"

namespace {

int Fail(const std::string& what) {
  std::fprintf(stderr, "edge_picture: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 4 || argc > 5) {
    return Fail("usage: edge_picture points.shp edges.shp picture.png [width]");
  }
  const int width = argc == 5 ? std::atoi(argv[4]) : DefaultWidth;
  std::vector<std::vector<Vertex>> points;
  std::vector<std::vector<Vertex>> edges;
  Bounds pointBounds;
  Bounds edgeBounds;
  if (!ReadShapeVertices(argv[1], points, pointBounds)) {
    return Fail(std::string("cannot read ") + argv[1]);
  }
  if (!ReadShapeVertices(argv[2], edges, edgeBounds) ||
      std::any_of(edges.begin(), edges.end(), [](const auto& edge) { return edge.size() != 2; })) {
    return Fail(std::string("cannot read two-vertex edges from ") + argv[2]);
  }
  const Bounds& bounds = edges.empty() ? pointBounds : edgeBounds;
  if (width <= 2 * PictureFrame::Padding ||
      !(bounds.maxX > bounds.minX || bounds.maxY > bounds.minY)) {
    return Fail("nothing to frame: the width or the bounds are empty");
  }

  const PictureFrame frame =
      PictureFrame::Fit(bounds.minX, bounds.minY, bounds.maxX, bounds.maxY, width);
  Canvas canvas(frame.width, frame.height);
  const double left = frame.ToPixelX(bounds.minX);
  const double right = frame.ToPixelX(bounds.maxX);
  const double top = frame.ToPixelY(bounds.maxY);
  const double bottom = frame.ToPixelY(bounds.minY);
  canvas.DrawLine(left, top, right, top, 1, FrameColour);
  canvas.DrawLine(right, top, right, bottom, 1, FrameColour);
  canvas.DrawLine(right, bottom, left, bottom, 1, FrameColour);
  canvas.DrawLine(left, bottom, left, top, 1, FrameColour);
  for (const std::vector<Vertex>& edge : edges) {
    canvas.DrawLine(frame.ToPixelX(edge[0].x), frame.ToPixelY(edge[0].y),
                    frame.ToPixelX(edge[1].x), frame.ToPixelY(edge[1].y), EdgeThickness,
                    EdgeColour);
  }
  DrawPointDots(canvas, frame, points, {PointRadius, PointColour, RingRadius, RingColour});
  if (!WritePng(argv[3], canvas)) return Fail(std::string("cannot write ") + argv[3]);
  return 0;
}
