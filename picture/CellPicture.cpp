// cell_picture: draws the Voronoi cells cellquill wrote with -cells, each filled
// by one numeric field of their table, and the points, into a PNG for the README.
//
//   cell_picture points.shp cells.shp FIELD picture.png [width [over.shp]]
//
// The picture frames the cells' bounds (the clip rectangle, which they tile, or
// with -clip the mask's, which they cover) at `width` pixels (default 800). The
// frame is painted water blue first, so what no cell covers, the sea and lakes
// outside a mask, stays water. Each cell, all its parts and none of its holes,
// is filled from the sequential ramp by its value of FIELD (one the input's
// table carried into the cells' table), light for the lowest value of all cells
// and dark for the highest; thin dark sides of every ring go over the fills,
// then the sides of every ring of `over.shp` when given (the Delaunay triangles)
// in blue, then every point, with a cell or without, as a dark dot in a white
// ring.
// Status 0 when the picture was written, 1 otherwise, with a line on standard
// error.
#include <shapefil.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Canvas.h"
#include "ColourRamp.h"
#include "Palette.h"
#include "PictureFrame.h"
#include "PngFile.h"
#include "PointDots.h"
#include "ShapeVertices.h"

namespace {

// Every record's value of the numeric field `field` of the table beside
// `shapeFile`; an empty string when all were read, else what went wrong.
std::string ReadFieldValues(const std::string& shapeFile, const std::string& field,
                            std::vector<double>& values) {
  DBFHandle table = DBFOpen(shapeFile.c_str(), "rb");  // finds the .dbf of the same stem
  if (table == nullptr) return "cannot read the table of " + shapeFile;
  std::string failure;
  const int index = DBFGetFieldIndex(table, field.c_str());
  const DBFFieldType type =
      index < 0 ? FTInvalid : DBFGetFieldInfo(table, index, nullptr, nullptr, nullptr);
  if (type != FTInteger && type != FTDouble) {
    failure = "the table of " + shapeFile + " has no numeric field " + field;
  }
  for (int record = 0; failure.empty() && record < DBFGetRecordCount(table); ++record) {
    if (DBFIsAttributeNULL(table, record, index)) {
      failure = "record " + std::to_string(record) + " has no value of " + field;
    }
    values.push_back(DBFReadDoubleAttribute(table, record, index));
  }
  DBFClose(table);
  return failure;
}

using Side = std::array<double, 4>;  // x and y of the end that sorts first, then of the other

// Each side once, however many cells have it: a side two neighbours share is
// the same two vertices to the bit, and drawn twice its smoothed edges would
// come out darker than those of the sides on the frame.
std::set<Side> DistinctSides(const std::vector<ShapeParts>& cells) {
  std::set<Side> sides;
  for (const ShapeParts& cell : cells) {
    for (const std::vector<Vertex>& ring : cell) {
      for (size_t k = 0; k + 1 < ring.size(); ++k) {
        const Vertex& a = ring[k];
        const Vertex& b = ring[k + 1];
        sides.insert(std::tie(a.x, a.y) < std::tie(b.x, b.y) ? Side{a.x, a.y, b.x, b.y}
                                                             : Side{b.x, b.y, a.x, a.y});
      }
    }
  }
  return sides;
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "cell_picture: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 5 || argc > 7) {
    return Fail("usage: cell_picture points.shp cells.shp FIELD picture.png [width [over.shp]]");
  }
  const int width = argc >= 6 ? std::atoi(argv[5]) : DefaultWidth;
  std::vector<ShapeParts> over;
  Bounds overBounds;
  if (argc == 7 && !ReadShapeParts(argv[6], over, overBounds)) {
    return Fail(std::string("cannot read ") + argv[6]);
  }
  std::vector<std::vector<Vertex>> points;
  std::vector<ShapeParts> cells;
  std::vector<double> values;
  Bounds pointBounds;
  Bounds bounds;
  if (!ReadShapeVertices(argv[1], points, pointBounds)) {
    return Fail(std::string("cannot read ") + argv[1]);
  }
  if (!ReadShapeParts(argv[2], cells, bounds)) {
    return Fail(std::string("cannot read ") + argv[2]);
  }
  const std::string failure = ReadFieldValues(argv[2], argv[3], values);
  if (!failure.empty()) return Fail(failure);
  if (values.size() != cells.size()) {
    return Fail(std::string("the table of ") + argv[2] + " has not one record per cell");
  }
  if (cells.empty() || width <= 2 * PictureFrame::Padding) {
    return Fail("nothing to frame: no cells or no width");
  }

  const PictureFrame frame =
      PictureFrame::Fit(bounds.minX, bounds.minY, bounds.maxX, bounds.maxY, width);
  Canvas canvas(frame.width, frame.height);
  const double left = frame.ToPixelX(bounds.minX);
  const double right = frame.ToPixelX(bounds.maxX);
  const double top = frame.ToPixelY(bounds.maxY);
  const double bottom = frame.ToPixelY(bounds.minY);
  canvas.FillPolygon({{{left, top}, {right, top}, {right, bottom}, {left, bottom}}}, WaterColour);
  const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
  for (size_t k = 0; k < cells.size(); ++k) {
    std::vector<std::vector<PixelPoint>> rings;
    for (const std::vector<Vertex>& ring : cells[k]) {
      std::vector<PixelPoint>& corners = rings.emplace_back();
      for (const Vertex& vertex : ring) {
        corners.push_back({frame.ToPixelX(vertex.x), frame.ToPixelY(vertex.y)});
      }
    }
    canvas.FillPolygon(rings, RampColour(ValueShare(values[k], *lowest, *highest)));
  }
  for (const Side& side : DistinctSides(cells)) {
    canvas.DrawLine(frame.ToPixelX(side[0]), frame.ToPixelY(side[1]), frame.ToPixelX(side[2]),
                    frame.ToPixelY(side[3]), CellSideThickness, CellSideColour);
  }
  for (const Side& side : DistinctSides(over)) {
    canvas.DrawLine(frame.ToPixelX(side[0]), frame.ToPixelY(side[1]), frame.ToPixelX(side[2]),
                    frame.ToPixelY(side[3]), OverlayThickness, OverlayColour);
  }
  DrawPointDots(canvas, frame, points,
                {CellPointRadius, CellPointColour, CellRingRadius, RingColour});
  if (!WritePng(argv[4], canvas)) return Fail(std::string("cannot write ") + argv[4]);
  return 0;
}
