// The README picture: drawn from what cellquill really writes for the bundled
// example, read by GDAL's PNG reader, points on top of the edges on white, and
// the committed doc/example.png still the same picture.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "FolderFiles.h"
#include "Palette.h"
#include "PictureFrame.h"
#include "ShapeFixtures.h"
#include "ToolRun.h"

namespace {

const fs::path SourceDir = SOURCE_DIR;
const fs::path ExampleInput = SourceDir / "examples" / "points.shp";
const fs::path CommittedPicture = SourceDir / "doc" / "example.png";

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

// Reads the PNGs edge_picture writes: 8-bit RGB, rows unfiltered. An empty
// Picture for anything else.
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
  const Points points = ReadPoints(ExampleInput);
  const std::vector<Segment> edges =
      ReadEdgeSet(scratch.Work() / "edges.shp", scratch.Work() / "edges.dbf").segments;
  ASSERT_EQ(points.size(), 300u);
  ASSERT_GT(edges.size(), 300u);
  // The picture frames the edges' file bounds: the box around their ends.
  Points edgeEnds;
  for (const Segment& s : edges) edgeEnds.insert(edgeEnds.end(), {{s[0], s[1]}, {s[2], s[3]}});
  const Bounds bounds = BoundsOf(edgeEnds);
  const PictureFrame frame = PictureFrame::Fit(bounds.minX, bounds.minY, bounds.maxX, bounds.maxY, DefaultWidth);
  ASSERT_EQ(picture.height, frame.height);

  const Colour white{255, 255, 255};
  EXPECT_TRUE(picture.At(0, 0) == white);
  EXPECT_TRUE(picture.At(picture.width - 1, picture.height - 1) == white);
  for (const Point& point : points) {
    const int i = static_cast<int>(frame.ToPixelX(point[0]));
    const int j = static_cast<int>(frame.ToPixelY(point[1]));
    EXPECT_TRUE(picture.At(i, j) == PointColour) << "point " << point[0] << " " << point[1];
  }
  for (size_t k = 0; k < edges.size(); ++k) {
    const Segment& s = edges[k];
    if (s[0] == s[2] && s[1] == s[3]) continue;
    const double x = frame.ToPixelX((s[0] + s[2]) / 2);
    const double y = frame.ToPixelY((s[1] + s[3]) / 2);
    bool nearDot = false;
    for (const Point& point : points) {
      nearDot = nearDot || std::hypot(frame.ToPixelX(point[0]) - x, frame.ToPixelY(point[1]) - y) <
                               RingRadius + 2;
    }
    if (nearDot) continue;
    int darkest = 255;
    for (int j = static_cast<int>(y) - 1; j <= static_cast<int>(y) + 1; ++j) {
      for (int i = static_cast<int>(x) - 1; i <= static_cast<int>(x) + 1; ++i) {
        darkest = std::min<int>(darkest, picture.At(i, j).red);
      }
    }
    EXPECT_LT(darkest, 128) << "edge " << k << " does not show at its middle";
  }
}

TEST_F(ExamplePicture, IsTheCommittedPicture) {
  const Picture committed = ReadPicture(CommittedPicture);
  EXPECT_EQ(committed.width, picture.width);
  EXPECT_EQ(committed.height, picture.height);
  EXPECT_TRUE(committed.pixels == picture.pixels)
      << "doc/example.png no longer shows what cellquill writes: run scripts/picture";
}

}  // namespace
