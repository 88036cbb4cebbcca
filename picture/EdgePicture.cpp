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
#include <shapefil.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Palette.h"
#include "PictureFrame.h"
#include "PngFile.h"

namespace {

struct Vertex {
  double x;
  double y;
};

// The vertices of every shape of the file, in file order; false when it cannot
// be opened or a record cannot be read.
bool ReadVertices(const std::string& name, std::vector<Vertex>& vertices, double bounds[4]) {
  SHPHandle file = SHPOpen(name.c_str(), "rb");
  if (file == nullptr) return false;
  int count = 0;
  double minBound[4];
  double maxBound[4];
  SHPGetInfo(file, &count, nullptr, minBound, maxBound);
  bounds[0] = minBound[0];
  bounds[1] = minBound[1];
  bounds[2] = maxBound[0];
  bounds[3] = maxBound[1];
  bool read = true;
  for (int i = 0; i < count && read; ++i) {
    SHPObject* shape = SHPReadObject(file, i);
    read = shape != nullptr;
    for (int k = 0; read && k < shape->nVertices; ++k) {
      vertices.push_back({shape->padfX[k], shape->padfY[k]});
    }
    SHPDestroyObject(shape);
  }
  SHPClose(file);
  return read;
}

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
  std::vector<Vertex> points;
  std::vector<Vertex> edgeEnds;  // two per edge
  double pointBounds[4];
  double edgeBounds[4];
  if (!ReadVertices(argv[1], points, pointBounds)) return Fail(std::string("cannot read ") + argv[1]);
  if (!ReadVertices(argv[2], edgeEnds, edgeBounds) || edgeEnds.size() % 2 != 0) {
    return Fail(std::string("cannot read two-vertex edges from ") + argv[2]);
  }
  const double* bounds = edgeEnds.empty() ? pointBounds : edgeBounds;
  if (width <= 2 * PictureFrame::Padding || !(bounds[2] > bounds[0] || bounds[3] > bounds[1])) {
    return Fail("nothing to frame: the width or the bounds are empty");
  }

  const PictureFrame frame = PictureFrame::Fit(bounds[0], bounds[1], bounds[2], bounds[3], width);
  Canvas canvas(frame.width, frame.height);
  const double left = frame.ToPixelX(bounds[0]);
  const double right = frame.ToPixelX(bounds[2]);
  const double top = frame.ToPixelY(bounds[3]);
  const double bottom = frame.ToPixelY(bounds[1]);
  canvas.DrawLine(left, top, right, top, 1, FrameColour);
  canvas.DrawLine(right, top, right, bottom, 1, FrameColour);
  canvas.DrawLine(right, bottom, left, bottom, 1, FrameColour);
  canvas.DrawLine(left, bottom, left, top, 1, FrameColour);
  for (size_t k = 0; k < edgeEnds.size(); k += 2) {
    canvas.DrawLine(frame.ToPixelX(edgeEnds[k].x), frame.ToPixelY(edgeEnds[k].y),
                    frame.ToPixelX(edgeEnds[k + 1].x), frame.ToPixelY(edgeEnds[k + 1].y),
                    EdgeThickness, EdgeColour);
  }
  // All rings before all dots, so no ring covers a neighbour's dot.
  for (const Vertex& point : points) {
    canvas.DrawDisc(frame.ToPixelX(point.x), frame.ToPixelY(point.y), RingRadius, RingColour);
  }
  for (const Vertex& point : points) {
    canvas.DrawDisc(frame.ToPixelX(point.x), frame.ToPixelY(point.y), PointRadius, PointColour);
  }
  if (!WritePng(argv[3], canvas)) return Fail(std::string("cannot write ") + argv[3]);
  return 0;
}
