// ShapeFixtures: writing inputs with shapelib, and edge sets read back.
#include "ShapeFixtures.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Turns in-memory records, points and rings into shapefiles, and turns files read through
// ReadShapeSet into plain segments that tests can compare. Point files go through WriteShapes,
// which closes the file and then patches its header bounds; polygon files are written separately
// and keep the bounds shapelib computes. On the way back, ReadEdgeSet flattens the shapes, and
// Unordered and Describe prepare the segments for comparison and for messages.
Record PointAt(double x, double y) { return Record{SHPT_POINT, {x}, {y}}; }

Record NullRecord() { return Record{SHPT_NULL, {}, {}}; }

void WriteShapes(const fs::path& stem, int fileType, const std::vector<Record>& records) {
  SHPHandle file = SHPCreate(stem.c_str(), fileType);
  if (file == nullptr) throw std::runtime_error("cannot create " + stem.string());
  for (const Record& record : records) {
    SHPObject* shape = SHPCreateSimpleObject(record.type, static_cast<int>(record.xs.size()),
                                             record.xs.data(), record.ys.data(), nullptr);
    // An index of -1 appends the shape, so records keep their order in the file.
    SHPWriteObject(file, -1, shape);
    SHPDestroyObject(shape);
  }
  // Closing comes before the header patch, because shapelib writes its own header on close and
  // would overwrite the patched bounds.
  SHPClose(file);
  // shapelib takes all-zero file bounds for "no shape yet", so a first point at
  // (0, 0) would be dropped from them; the header gets the records' true bounds.
  double bounds[4] = {INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const Record& record : records) {
    for (size_t i = 0; i < record.xs.size(); ++i) {
      bounds[0] = std::min(bounds[0], record.xs[i]);
      bounds[1] = std::min(bounds[1], record.ys[i]);
      bounds[2] = std::max(bounds[2], record.xs[i]);
      bounds[3] = std::max(bounds[3], record.ys[i]);
    }
  }
  // Without vertices the box is still infinity to -infinity, so the test fails and shapelib's
  // header stays as written.
  if (bounds[0] <= bounds[2]) SetHeaderBounds(stem, bounds[0], bounds[1], bounds[2], bounds[3]);
}

void WritePoints(const fs::path& stem, const Points& points) {
  std::vector<Record> records;
  for (const Point& point : points) records.push_back(PointAt(point[0], point[1]));
  WriteShapes(stem, SHPT_POINT, records);
}

void SetHeaderBounds(const fs::path& stem, double minX, double minY, double maxX, double maxY) {
  // Both headers keep Xmin, Ymin, Xmax, Ymax as little-endian doubles from byte 36.
  const double bounds[4] = {minX, minY, maxX, maxY};
  for (const char* extension : {".shp", ".shx"}) {
    fs::path file = stem;
    // Appending, unlike replace_extension, keeps a stem that itself contains a dot whole.
    file += extension;
    // Opening for both input and output keeps the contents; output alone would truncate the file.
    std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
    stream.seekp(36);
    stream.write(reinterpret_cast<const char*>(bounds), sizeof bounds);
  }
}

EdgeSet ReadEdgeSet(const fs::path& stem) {
  const ShapeSet read = ReadShapeSet(stem);
  EdgeSet set;
  set.opened = read.opened;
  set.shapeType = read.shapeType;
  for (const ShapeSet::Shape& shape : read.shapes) {
    // A null or unreadable shape has no vertices and lands here too. It adds no segment, so
    // segments line up with ids by index only while the flag stays true.
    if (shape.xs.size() != 2 || shape.partStarts.size() != 1) {
      set.allOnePartTwoVertices = false;
    } else {
      set.segments.push_back({shape.xs[0], shape.ys[0], shape.xs[1], shape.ys[1]});
    }
  }
  set.fields = read.layout;
  for (size_t row = 0; row < read.rows.size(); ++row) {
    // The id is taken from the first column and the comment from the second, whatever the fields
    // are called; a missing column gives 0 or an empty string.
    set.ids.push_back(read.rows[row].empty() ? 0 : read.Integer(row, 0));
    set.comments.push_back(read.rows[row].size() > 1 ? read.rows[row][1] : "");
  }
  return set;
}

std::vector<Segment> Unordered(std::vector<Segment> segments) {
  for (Segment& segment : segments) {
    // The smaller end goes first, by x and then y: (3, 1) -> (0, 2) becomes (0, 2) -> (3, 1).
    if (std::make_pair(segment[2], segment[3]) < std::make_pair(segment[0], segment[1])) {
      segment = {segment[2], segment[3], segment[0], segment[1]};
    }
  }
  // Sorting keeps duplicates, so a segment that occurs twice in one result and once in the other
  // still shows as a difference.
  std::sort(segments.begin(), segments.end());
  return segments;
}

std::string Describe(const std::vector<Segment>& segments) {
  std::ostringstream text;
  // 17 significant digits tell any two different doubles apart.
  text.precision(17);
  for (const Segment& s : segments) {
    text << "(" << s[0] << ", " << s[1] << ") -> (" << s[2] << ", " << s[3] << ")\n";
  }
  return text.str();
}

void WritePolygonShapes(const fs::path& stem, const std::vector<std::vector<MaskRing>>& shapes) {
  SHPHandle file = SHPCreate(stem.c_str(), SHPT_POLYGON);
  for (const auto& rings : shapes) {
    std::vector<double> xs, ys;
    std::vector<int> starts;
    for (const MaskRing& ring : rings) {
      // The start is noted before the ring's vertices are added: rings of 5 and 4 vertices start
      // at 0 and 5.
      starts.push_back(static_cast<int>(xs.size()));
      for (const auto& p : ring) {
        xs.push_back(p[0]);
        ys.push_back(p[1]);
      }
    }
    SHPObject* shape = SHPCreateObject(SHPT_POLYGON, -1, static_cast<int>(starts.size()), starts.data(), nullptr,
                                       static_cast<int>(xs.size()), xs.data(), ys.data(), nullptr, nullptr);
    SHPWriteObject(file, -1, shape);
    SHPDestroyObject(shape);
  }
  SHPClose(file);
}
