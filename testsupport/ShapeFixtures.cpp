// ShapeFixtures: writing inputs and reading outputs with shapelib.
#include "ShapeFixtures.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

Record PointAt(double x, double y) { return Record{SHPT_POINT, {x}, {y}}; }

Record NullRecord() { return Record{SHPT_NULL, {}, {}}; }

void WriteShapes(const fs::path& stem, int fileType, const std::vector<Record>& records) {
  SHPHandle file = SHPCreate(stem.c_str(), fileType);
  if (file == nullptr) throw std::runtime_error("cannot create " + stem.string());
  for (const Record& record : records) {
    SHPObject* shape = SHPCreateSimpleObject(record.type, static_cast<int>(record.xs.size()),
                                             record.xs.data(), record.ys.data(), nullptr);
    SHPWriteObject(file, -1, shape);
    SHPDestroyObject(shape);
  }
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
  if (bounds[0] <= bounds[2]) SetHeaderBounds(stem, bounds[0], bounds[1], bounds[2], bounds[3]);
}

void WritePoints(const fs::path& stem, const Points& points) {
  std::vector<Record> records;
  for (const Point& point : points) records.push_back(PointAt(point[0], point[1]));
  WriteShapes(stem, SHPT_POINT, records);
}

Points ReadPoints(const fs::path& shp) {
  Points points;
  SHPHandle file = SHPOpen(shp.c_str(), "rb");
  if (file == nullptr) return points;
  int count = 0;
  SHPGetInfo(file, &count, nullptr, nullptr, nullptr);
  for (int i = 0; i < count; ++i) {
    SHPObject* shape = SHPReadObject(file, i);
    if (shape != nullptr && shape->nVertices == 1) points.push_back({shape->padfX[0], shape->padfY[0]});
    SHPDestroyObject(shape);
  }
  SHPClose(file);
  return points;
}

void SetHeaderBounds(const fs::path& stem, double minX, double minY, double maxX, double maxY) {
  // Both headers keep Xmin, Ymin, Xmax, Ymax as little-endian doubles from byte 36.
  const double bounds[4] = {minX, minY, maxX, maxY};
  for (const char* extension : {".shp", ".shx"}) {
    fs::path file = stem;
    file += extension;
    std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
    stream.seekp(36);
    stream.write(reinterpret_cast<const char*>(bounds), sizeof bounds);
  }
}

EdgeSet ReadEdgeSet(const fs::path& shp, const fs::path& dbf) {
  EdgeSet set;
  SHPHandle shapes = SHPOpen(shp.c_str(), "rb");
  DBFHandle table = DBFOpen(dbf.c_str(), "rb");
  set.opened = shapes != nullptr && table != nullptr;
  if (shapes != nullptr) {
    int count = 0;
    SHPGetInfo(shapes, &count, &set.shapeType, nullptr, nullptr);
    for (int i = 0; i < count; ++i) {
      SHPObject* shape = SHPReadObject(shapes, i);
      if (shape == nullptr || shape->nVertices != 2 || shape->nParts != 1) {
        set.allOnePartTwoVertices = false;
      } else {
        set.segments.push_back(
            {shape->padfX[0], shape->padfY[0], shape->padfX[1], shape->padfY[1]});
      }
      SHPDestroyObject(shape);
    }
    SHPClose(shapes);
  }
  if (table != nullptr) {
    for (int field = 0; field < DBFGetFieldCount(table); ++field) {
      char name[XBASE_FLDNAME_LEN_READ + 1];
      int width = 0;
      int decimals = 0;
      DBFGetFieldInfo(table, field, name, &width, &decimals);
      set.fields += std::string(name) + " " + DBFGetNativeFieldType(table, field) + " " +
                    std::to_string(width) + "." + std::to_string(decimals) + "; ";
    }
    for (int record = 0; record < DBFGetRecordCount(table); ++record) {
      set.ids.push_back(DBFReadIntegerAttribute(table, record, 0));
      // A record the table claims but never received (a full disk) reads as null.
      const char* comment = DBFReadStringAttribute(table, record, 1);
      set.comments.push_back(comment != nullptr ? comment : "");
    }
    DBFClose(table);
  }
  return set;
}

std::vector<Segment> Unordered(std::vector<Segment> segments) {
  for (Segment& segment : segments) {
    if (std::make_pair(segment[2], segment[3]) < std::make_pair(segment[0], segment[1])) {
      segment = {segment[2], segment[3], segment[0], segment[1]};
    }
  }
  std::sort(segments.begin(), segments.end());
  return segments;
}

std::string Describe(const std::vector<Segment>& segments) {
  std::ostringstream text;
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
