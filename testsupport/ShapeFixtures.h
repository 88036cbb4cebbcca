// ShapeFixtures: input shapefiles written with shapelib, edge sets read back.
#pragma once

#include <shapefil.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "Points.h"
#include "ShapeSet.h"

namespace fs = std::filesystem;

// One record to write: a shape of `type` with its vertices (none for a null shape).
struct Record {
  int type;
  std::vector<double> xs;
  std::vector<double> ys;
};

Record PointAt(double x, double y);
Record NullRecord();

// Writes `<stem>.shp` and `.shx` of shape type `fileType` holding `records`, with
// header bounds that enclose every vertex (std::min/max order: NaN never widens).
void WriteShapes(const fs::path& stem, int fileType, const std::vector<Record>& records);
// A polygon's ring as the format wants it: closed, outer rings clockwise,
// holes counter-clockwise.
using MaskRing = std::vector<std::array<double, 2>>;
// Writes a Polygon file of shapes, each its rings in the order given.
void WritePolygonShapes(const fs::path& stem, const std::vector<std::vector<MaskRing>>& shapes);
// Writes a Point file of the given points.
void WritePoints(const fs::path& stem, const Points& points);
// Overwrites the x/y bounds in the headers of `<stem>.shp` and `.shx`, for a
// header that does not fit its records.
void SetHeaderBounds(const fs::path& stem, double minX, double minY, double maxX, double maxY);

using Segment = std::array<double, 4>;  // x1, y1, x2, y2

// An edge set as read back: its segments and the two fields every edge has.
struct EdgeSet {
  bool opened = false;
  int shapeType = -1;
  std::vector<Segment> segments;       // in file order
  bool allOnePartTwoVertices = true;
  std::string fields;                  // e.g. "ID N 10.0; COMMENT C 64.0; "
  std::vector<int> ids;
  std::vector<std::string> comments;
};

EdgeSet ReadEdgeSet(const fs::path& stem);

// Segments as a multiset with each segment's ends in a fixed order, for
// comparing results whose order and direction are not the point of a test.
std::vector<Segment> Unordered(std::vector<Segment> segments);
std::string Describe(const std::vector<Segment>& segments);
