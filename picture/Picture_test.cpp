// The README pictures: drawn from what cellquill really writes for the bundled
// example. The edges' picture read by GDAL's PNG reader, points on top of the
// edges on white; the cells' picture every cell in the colour of its elevation,
// points on top; the cells cut to the bundled coast, each part in its colour,
// holes and sea water; and the committed doc/example.png, doc/cells.png and
// doc/clipped.png still the same pictures, and doc/delaunay.png (the triangles over
// the cells) too.
#include <gtest/gtest.h>
#include <shapefil.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "ColourRamp.h"
#include "Palette.h"
#include "PictureFrame.h"
#include "ShapeVertices.h"
#include "FolderFiles.h"
#include "ToolRun.h"

namespace {

const fs::path SourceDir = SOURCE_DIR;
const fs::path ExampleInput = SourceDir / "examples" / "points.shp";
const fs::path CommittedPicture = SourceDir / "doc" / "example.png";
const fs::path CommittedCellsPicture = SourceDir / "doc" / "cells.png";
const fs::path CoastMask = SourceDir / "examples" / "coast.shp";
const fs::path CommittedClippedPicture = SourceDir / "doc" / "clipped.png";
const fs::path CommittedDelaunayPicture = SourceDir / "doc" / "delaunay.png";
const char* const ColouringField = "ELEV_M";  // the field scripts/picture colours by

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // rows from the top, RGB

  Colour At(int i, int j) const {
    const uint8_t* pixel = &pixels[(static_cast<size_t>(j) * width + i) * 3];
    return {pixel[0], pixel[1], pixel[2]};
  }
};

bool operator==(Colour a, Colour b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

uint32_t BigEndian(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t k = 0; k < 4; ++k) value = value << 8 | static_cast<uint8_t>(bytes[at + k]);
  return value;
}

// Reads the PNGs edge_picture and cell_picture write: 8-bit RGB, rows
// unfiltered. An empty Picture for anything else.
Picture ReadPicture(const fs::path& path) {
  const std::string file = ReadFile(path);
  Picture picture;
  if (file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return picture;
  std::string packed;
  int width = 0;
  int height = 0;
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t length = BigEndian(file, at);
    const std::string type = file.substr(at + 4, 4);
    if (type == "IHDR") {
      width = static_cast<int>(BigEndian(file, at + 8));
      height = static_cast<int>(BigEndian(file, at + 12));
      if (file.compare(at + 16, 5, std::string("\x08\x02\0\0\0", 5)) != 0) return picture;
    }
    if (type == "IDAT") packed += file.substr(at + 8, length);
    at += 12 + length;
  }
  const size_t rowBytes = static_cast<size_t>(width) * 3 + 1;
  std::vector<uint8_t> rows(rowBytes * height);
  uLongf size = static_cast<uLongf>(rows.size());
  if (width <= 0 || height <= 0 ||
      uncompress(rows.data(), &size, reinterpret_cast<const Bytef*>(packed.data()),
                 static_cast<uLong>(packed.size())) != Z_OK ||
      size != rows.size()) {
    return picture;
  }
  for (int j = 0; j < height; ++j) {
    if (rows[j * rowBytes] != 0) return picture;
    picture.pixels.insert(picture.pixels.end(), rows.begin() + j * rowBytes + 1,
                          rows.begin() + (j + 1) * rowBytes);
  }
  picture.width = width;
  picture.height = height;
  return picture;
}

// Every vertex of every shape of the file, in file order.
std::vector<Vertex> ReadVertices(const fs::path& shp, Bounds& bounds) {
  std::vector<std::vector<Vertex>> shapes;
  std::vector<Vertex> vertices;
  if (!ReadShapeVertices(shp, shapes, bounds)) return vertices;
  for (const std::vector<Vertex>& shape : shapes) {
    vertices.insert(vertices.end(), shape.begin(), shape.end());
  }
  return vertices;
}

// The example run as scripts/picture does it: cellquill's edges, then their
// picture, both in the scratch folder.
class ExamplePicture : public testing::Test {
 protected:
  void SetUp() override {
    const ProgramResult run = RunTool(
        {"-sf", "5", "-i", ExampleInput.string(), "-o", "edges.shp"}, scratch.Work());
    ASSERT_EQ(run.status, 0) << run.err;
    const ProgramResult draw = RunProgram(
        EDGE_PICTURE_BINARY, {ExampleInput.string(), "edges.shp", "example.png"}, scratch.Work());
    ASSERT_EQ(draw.status, 0) << draw.err;
    picture = ReadPicture(scratch.Work() / "example.png");
    ASSERT_EQ(picture.width, DefaultWidth);
  }

  ScratchDir scratch;
  Picture picture;
};

TEST_F(ExamplePicture, IsAPngThatGdalReads) {
  const ProgramResult info = RunProgram(GDALINFO_BINARY, {"example.png"}, scratch.Work());
  EXPECT_EQ(info.status, 0);
  EXPECT_EQ(info.err, "");
  EXPECT_NE(info.out.find("Driver: PNG/"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Size is 800, " + std::to_string(picture.height) + "\n"),
            std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("Band 3 "), std::string::npos) << info.out;
}

// Every point is a dot of its own colour, drawn over the edges; the background
// is white; every edge shows as a dark line where no dot covers it (an edge of
// length 0, drawn in to a point on the rectangle's side, is a speck at most).
TEST_F(ExamplePicture, ShowsEveryPointOverTheEdgesOnWhite) {
  Bounds pointBounds;
  Bounds edgeBounds;
  const std::vector<Vertex> points = ReadVertices(ExampleInput, pointBounds);
  const std::vector<Vertex> edgeEnds = ReadVertices(scratch.Work() / "edges.shp", edgeBounds);
  ASSERT_EQ(points.size(), 300u);
  ASSERT_GT(edgeEnds.size(), 600u);
  const PictureFrame frame = PictureFrame::Fit(edgeBounds.minX, edgeBounds.minY, edgeBounds.maxX,
                                               edgeBounds.maxY, DefaultWidth);
  ASSERT_EQ(picture.height, frame.height);

  const Colour white{255, 255, 255};
  EXPECT_TRUE(picture.At(0, 0) == white);
  EXPECT_TRUE(picture.At(picture.width - 1, picture.height - 1) == white);
  for (const Vertex& point : points) {
    const int i = static_cast<int>(frame.ToPixelX(point.x));
    const int j = static_cast<int>(frame.ToPixelY(point.y));
    EXPECT_TRUE(picture.At(i, j) == PointColour) << "point " << point.x << " " << point.y;
  }
  for (size_t k = 0; k < edgeEnds.size(); k += 2) {
    if (edgeEnds[k].x == edgeEnds[k + 1].x && edgeEnds[k].y == edgeEnds[k + 1].y) continue;
    const double x = frame.ToPixelX((edgeEnds[k].x + edgeEnds[k + 1].x) / 2);
    const double y = frame.ToPixelY((edgeEnds[k].y + edgeEnds[k + 1].y) / 2);
    bool nearDot = false;
    for (const Vertex& point : points) {
      nearDot = nearDot || std::hypot(frame.ToPixelX(point.x) - x, frame.ToPixelY(point.y) - y) <
                               RingRadius + 2;
    }
    if (nearDot) continue;
    int darkest = 255;
    for (int j = static_cast<int>(y) - 1; j <= static_cast<int>(y) + 1; ++j) {
      for (int i = static_cast<int>(x) - 1; i <= static_cast<int>(x) + 1; ++i) {
        darkest = std::min<int>(darkest, picture.At(i, j).red);
      }
    }
    EXPECT_LT(darkest, 128) << "edge " << k / 2 << " does not show at its middle";
  }
}

TEST_F(ExamplePicture, IsTheCommittedPicture) {
  const Picture committed = ReadPicture(CommittedPicture);
  EXPECT_EQ(committed.width, picture.width);
  EXPECT_EQ(committed.height, picture.height);
  EXPECT_TRUE(committed.pixels == picture.pixels)
      << "doc/example.png no longer shows what cellquill writes: run scripts/picture";
}

// Every record's value of `field` in the table `dbf`; empty when it cannot be read.
std::vector<double> ReadFieldValues(const fs::path& dbf, const char* field) {
  std::vector<double> values;
  DBFHandle table = DBFOpen(dbf.c_str(), "rb");
  if (table == nullptr) return values;
  const int index = DBFGetFieldIndex(table, field);
  for (int record = 0; index >= 0 && record < DBFGetRecordCount(table); ++record) {
    values.push_back(DBFReadDoubleAttribute(table, record, index));
  }
  DBFClose(table);
  return values;
}

// Which pixels of the picture lie within reach of a point's dot and its ring,
// row by row; the padding keeps every reach inside the picture.
std::vector<bool> NearDots(const Picture& picture, const PictureFrame& frame,
                           const std::vector<Vertex>& points) {
  const double dotClearance = CellRingRadius + 1;
  std::vector<bool> nearDot(static_cast<size_t>(picture.width) * picture.height, false);
  for (const Vertex& point : points) {
    const double x = frame.ToPixelX(point.x);
    const double y = frame.ToPixelY(point.y);
    const int reach = static_cast<int>(dotClearance) + 1;
    for (int j = static_cast<int>(y) - reach; j <= static_cast<int>(y) + reach; ++j) {
      for (int i = static_cast<int>(x) - reach; i <= static_cast<int>(x) + reach; ++i) {
        if (std::hypot(i + 0.5 - x, j + 0.5 - y) <= dotClearance) {
          nearDot[static_cast<size_t>(j) * picture.width + i] = true;
        }
      }
    }
  }
  return nearDot;
}

// The cells run as scripts/picture does it: cellquill's cells, then their
// picture coloured by elevation, both in the scratch folder.
class CellsPicture : public testing::Test {
 protected:
  void SetUp() override {
    const ProgramResult run = RunTool(
        {"-cells", "-sf", "5", "-i", ExampleInput.string(), "-o", "cells.shp"}, scratch.Work());
    ASSERT_EQ(run.status, 0) << run.err;
    const ProgramResult draw =
        RunProgram(CELL_PICTURE_BINARY,
                   {ExampleInput.string(), "cells.shp", ColouringField, "cells.png"},
                   scratch.Work());
    ASSERT_EQ(draw.status, 0) << draw.err;
    picture = ReadPicture(scratch.Work() / "cells.png");
    ASSERT_EQ(picture.width, DefaultWidth);
  }

  ScratchDir scratch;
  Picture picture;
};

// Every pixel well inside a cell, clear of its sides and of every point's dot,
// has exactly the ramp's colour for the cell's own elevation: the fill misses
// no pixel, spills into no neighbour and takes each cell's value from its own
// record. Every cell of the example is big enough to hold such pixels. Every
// point is a dot of its own colour over the fills.
TEST_F(CellsPicture, ShowsEveryCellInTheColourOfItsElevationAndEveryPoint) {
  Bounds pointBounds;
  Bounds cellBounds;
  std::vector<std::vector<Vertex>> cells;
  const std::vector<Vertex> points = ReadVertices(ExampleInput, pointBounds);
  ASSERT_TRUE(ReadShapeVertices(scratch.Work() / "cells.shp", cells, cellBounds));
  const std::vector<double> elevations =
      ReadFieldValues(scratch.Work() / "cells.dbf", ColouringField);
  ASSERT_EQ(points.size(), 300u);
  ASSERT_EQ(cells.size(), 300u);
  ASSERT_EQ(elevations.size(), cells.size());
  const auto [lowest, highest] = std::minmax_element(elevations.begin(), elevations.end());
  ASSERT_LT(*lowest, *highest);
  const PictureFrame frame = PictureFrame::Fit(cellBounds.minX, cellBounds.minY, cellBounds.maxX,
                                               cellBounds.maxY, DefaultWidth);
  ASSERT_EQ(picture.height, frame.height);

  const double sideClearance = CellSideThickness / 2 + 1;
  const std::vector<bool> nearDot = NearDots(picture, frame, points);
  size_t checkedCells = 0;
  for (size_t k = 0; k < cells.size(); ++k) {
    std::vector<PixelPoint> corners;
    for (const Vertex& vertex : cells[k]) {
      corners.push_back({frame.ToPixelX(vertex.x), frame.ToPixelY(vertex.y)});
    }
    double twiceArea = 0;
    double left = corners[0].x;
    double right = corners[0].x;
    double top = corners[0].y;
    double bottom = corners[0].y;
    for (size_t m = 0; m + 1 < corners.size(); ++m) {
      twiceArea += corners[m].x * corners[m + 1].y - corners[m + 1].x * corners[m].y;
      left = std::min(left, corners[m].x);
      right = std::max(right, corners[m].x);
      top = std::min(top, corners[m].y);
      bottom = std::max(bottom, corners[m].y);
    }
    const Colour expected = RampColour(ValueShare(elevations[k], *lowest, *highest));
    int checked = 0;
    int wrong = 0;
    for (int j = static_cast<int>(top); j <= static_cast<int>(bottom); ++j) {
      for (int i = static_cast<int>(left); i <= static_cast<int>(right); ++i) {
        const double x = i + 0.5;
        const double y = j + 0.5;
        // A cell is convex: a centre on the inner side of every side, far
        // enough from each, lies well inside.
        bool wellInside = true;
        for (size_t m = 0; wellInside && m + 1 < corners.size(); ++m) {
          const double dx = corners[m + 1].x - corners[m].x;
          const double dy = corners[m + 1].y - corners[m].y;
          const double length = std::hypot(dx, dy);
          const double inward = (dx * (y - corners[m].y) - dy * (x - corners[m].x)) *
                                (twiceArea > 0 ? 1 : -1);
          wellInside = length == 0 || inward >= sideClearance * length;
        }
        if (!wellInside || nearDot[static_cast<size_t>(j) * picture.width + i]) continue;
        ++checked;
        wrong += picture.At(i, j) == expected ? 0 : 1;
      }
    }
    EXPECT_EQ(wrong, 0) << "cell " << k << ": " << wrong << " of " << checked
                        << " pixels well inside it are not the colour of " << elevations[k];
    checkedCells += checked > 0 ? 1 : 0;
  }
  EXPECT_EQ(checkedCells, cells.size());

  for (const Vertex& point : points) {
    const int i = static_cast<int>(frame.ToPixelX(point.x));
    const int j = static_cast<int>(frame.ToPixelY(point.y));
    EXPECT_TRUE(picture.At(i, j) == CellPointColour) << "point " << point.x << " " << point.y;
  }
}

TEST_F(CellsPicture, IsTheCommittedPicture) {
  const Picture committed = ReadPicture(CommittedCellsPicture);
  EXPECT_EQ(committed.width, picture.width);
  EXPECT_EQ(committed.height, picture.height);
  EXPECT_TRUE(committed.pixels == picture.pixels)
      << "doc/cells.png no longer shows what cellquill writes: run scripts/picture";
}

// Distance in pixels from p to the segment from a to b.
double SegmentDistance(PixelPoint p, PixelPoint a, PixelPoint b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  const double t =
      lengthSquared > 0
          ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0, 1.0)
          : 0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Whether p lies inside the closed rings by the even-odd rule: a ray to its
// right crosses their sides an odd number of times.
bool InsideRings(const std::vector<std::vector<PixelPoint>>& rings, PixelPoint p) {
  bool inside = false;
  for (const std::vector<PixelPoint>& ring : rings) {
    for (size_t k = 0; k + 1 < ring.size(); ++k) {
      const PixelPoint& a = ring[k];
      const PixelPoint& b = ring[k + 1];
      if ((a.y <= p.y) != (b.y <= p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) {
        inside = !inside;
      }
    }
  }
  return inside;
}

// The cut cells run as scripts/picture does it: cellquill's cells cut to the
// bundled coast, then their picture coloured by elevation, both in the scratch
// folder.
class ClippedPicture : public testing::Test {
 protected:
  void SetUp() override {
    const ProgramResult run = RunTool({"-cells", "-clip", CoastMask.string(), "-i",
                                       ExampleInput.string(), "-o", "cells.shp"},
                                      scratch.Work());
    ASSERT_EQ(run.status, 0) << run.err;
    const ProgramResult draw =
        RunProgram(CELL_PICTURE_BINARY,
                   {ExampleInput.string(), "cells.shp", ColouringField, "clipped.png"},
                   scratch.Work());
    ASSERT_EQ(draw.status, 0) << draw.err;
    picture = ReadPicture(scratch.Work() / "clipped.png");
    ASSERT_EQ(picture.width, DefaultWidth);
  }

  ScratchDir scratch;
  Picture picture;
};

// Every pixel well inside a cut cell (inside its rings by the even-odd rule,
// clear of their sides and of every dot) has exactly the colour of the cell's
// elevation, and every pixel of the frame well outside all cells is water: the
// sea, the lake and the pond. The cells include some of several parts and one
// with a hole, so a fill that joined a cell's rings into one, or filled a hole,
// would show. Every point is a dot, in the sea too.
TEST_F(ClippedPicture, ShowsEveryPartInItsColourAndWaterWhereNoCellIs) {
  Bounds pointBounds;
  Bounds cellBounds;
  std::vector<ShapeParts> cells;
  const std::vector<Vertex> points = ReadVertices(ExampleInput, pointBounds);
  ASSERT_TRUE(ReadShapeParts(scratch.Work() / "cells.shp", cells, cellBounds));
  const std::vector<double> elevations =
      ReadFieldValues(scratch.Work() / "cells.dbf", ColouringField);
  ASSERT_EQ(points.size(), 300u);
  ASSERT_LT(cells.size(), points.size());  // the points in the sea have no cell
  ASSERT_EQ(elevations.size(), cells.size());
  const auto [lowest, highest] = std::minmax_element(elevations.begin(), elevations.end());
  const PictureFrame frame = PictureFrame::Fit(cellBounds.minX, cellBounds.minY, cellBounds.maxX,
                                               cellBounds.maxY, DefaultWidth);
  ASSERT_EQ(picture.height, frame.height);

  size_t cellsWithParts = 0;
  size_t cellsWithHoles = 0;
  for (const ShapeParts& cell : cells) {
    size_t outers = 0;
    for (const std::vector<Vertex>& ring : cell) {
      double twiceArea = 0;
      for (size_t k = 0; k + 1 < ring.size(); ++k) {
        twiceArea += (ring[k].x - ring[0].x) * (ring[k + 1].y - ring[0].y) -
                     (ring[k + 1].x - ring[0].x) * (ring[k].y - ring[0].y);
      }
      outers += twiceArea < 0 ? 1 : 0;  // clockwise
    }
    cellsWithParts += outers > 1 ? 1 : 0;
    cellsWithHoles += cell.size() > outers ? 1 : 0;
  }
  ASSERT_GT(cellsWithParts, 0u);
  ASSERT_GT(cellsWithHoles, 0u);

  const double sideClearance = CellSideThickness / 2 + 1;
  const std::vector<bool> nearDot = NearDots(picture, frame, points);
  std::vector<bool> inOrNearCell(nearDot.size(), false);
  for (size_t k = 0; k < cells.size(); ++k) {
    std::vector<std::vector<PixelPoint>> rings;
    double left = picture.width;
    double right = 0;
    double top = picture.height;
    double bottom = 0;
    for (const std::vector<Vertex>& ring : cells[k]) {
      std::vector<PixelPoint>& corners = rings.emplace_back();
      for (const Vertex& vertex : ring) {
        corners.push_back({frame.ToPixelX(vertex.x), frame.ToPixelY(vertex.y)});
        left = std::min(left, corners.back().x);
        right = std::max(right, corners.back().x);
        top = std::min(top, corners.back().y);
        bottom = std::max(bottom, corners.back().y);
      }
    }
    const Colour expected = RampColour(ValueShare(elevations[k], *lowest, *highest));
    int checked = 0;
    int wrong = 0;
    const int reach = static_cast<int>(sideClearance) + 1;
    for (int j = std::max(static_cast<int>(top) - reach, 0);
         j <= std::min(static_cast<int>(bottom) + reach, picture.height - 1); ++j) {
      for (int i = std::max(static_cast<int>(left) - reach, 0);
           i <= std::min(static_cast<int>(right) + reach, picture.width - 1); ++i) {
        const PixelPoint centre{i + 0.5, j + 0.5};
        bool nearSide = false;
        for (const std::vector<PixelPoint>& ring : rings) {
          for (size_t m = 0; !nearSide && m + 1 < ring.size(); ++m) {
            nearSide = SegmentDistance(centre, ring[m], ring[m + 1]) < sideClearance;
          }
        }
        const bool inside = InsideRings(rings, centre);
        const size_t at = static_cast<size_t>(j) * picture.width + i;
        if (inside || nearSide) inOrNearCell[at] = true;
        if (!inside || nearSide || nearDot[at]) continue;
        ++checked;
        wrong += picture.At(i, j) == expected ? 0 : 1;
      }
    }
    EXPECT_EQ(wrong, 0) << "cell " << k << ": " << wrong << " of " << checked
                        << " pixels well inside it are not the colour of " << elevations[k];
  }

  // Pixels whose centres lie at least a pixel inside the frame's rectangle.
  int checkedWater = 0;
  int wrongWater = 0;
  for (int j = static_cast<int>(frame.ToPixelY(cellBounds.maxY)) + 1;
       j + 1.5 < frame.ToPixelY(cellBounds.minY); ++j) {
    for (int i = static_cast<int>(frame.ToPixelX(cellBounds.minX)) + 1;
         i + 1.5 < frame.ToPixelX(cellBounds.maxX); ++i) {
      const size_t at = static_cast<size_t>(j) * picture.width + i;
      if (inOrNearCell[at] || nearDot[at]) continue;
      ++checkedWater;
      wrongWater += picture.At(i, j) == WaterColour ? 0 : 1;
    }
  }
  EXPECT_GT(checkedWater, 0);
  EXPECT_EQ(wrongWater, 0) << wrongWater << " of " << checkedWater
                           << " pixels outside every cell are not water";

  for (const Vertex& point : points) {
    const int i = static_cast<int>(frame.ToPixelX(point.x));
    const int j = static_cast<int>(frame.ToPixelY(point.y));
    EXPECT_TRUE(picture.At(i, j) == CellPointColour) << "point " << point.x << " " << point.y;
  }
}

TEST_F(ClippedPicture, IsTheCommittedPicture) {
  const Picture committed = ReadPicture(CommittedClippedPicture);
  EXPECT_EQ(committed.width, picture.width);
  EXPECT_EQ(committed.height, picture.height);
  EXPECT_TRUE(committed.pixels == picture.pixels)
      << "doc/clipped.png no longer shows what cellquill writes: run scripts/picture";
}

// The triangles over the cells, as scripts/picture draws them: the committed
// picture is what the tool writes today.
TEST(DelaunayPicture, IsTheCommittedPicture) {
  ScratchDir scratch;
  for (const std::vector<std::string>& run :
       {std::vector<std::string>{"-cells", "-sf", "5", "-i", ExampleInput.string(), "-o", "cells.shp"},
        std::vector<std::string>{"-delaunay", "-i", ExampleInput.string(), "-o", "triangles.shp"}}) {
    const ProgramResult result = RunTool(run, scratch.Work());
    ASSERT_EQ(result.status, 0) << result.err;
  }
  const ProgramResult draw = RunProgram(
      CELL_PICTURE_BINARY,
      {ExampleInput.string(), "cells.shp", ColouringField, "delaunay.png", std::to_string(DefaultWidth), "triangles.shp"},
      scratch.Work());
  ASSERT_EQ(draw.status, 0) << draw.err;
  const Picture picture = ReadPicture(scratch.Work() / "delaunay.png");
  const Picture committed = ReadPicture(CommittedDelaunayPicture);
  EXPECT_EQ(committed.width, picture.width);
  EXPECT_EQ(committed.height, picture.height);
  EXPECT_TRUE(committed.pixels == picture.pixels)
      << "doc/delaunay.png no longer shows what cellquill writes: run scripts/picture";
}

}  // namespace
