// ShapeSet: reading a set with shapelib.
#include "ShapeSet.h"

#include <shapefil.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

// Loads a shapefile set into plain vectors, after which no shapelib handle stays open. Geometry
// and table are read independently, so one that fails to open leaves the other's data available,
// and `opened` reports whether both succeeded. Field turns a column name into the index that
// Integer and Real use to convert the stored text on demand.
ShapeSet ReadShapeSet(const fs::path& stem) {
  ShapeSet set;
  SHPHandle shapes = SHPOpen((stem.string() + ".shp").c_str(), "rb");
  DBFHandle table = DBFOpen((stem.string() + ".dbf").c_str(), "rb");
  set.opened = shapes != nullptr && table != nullptr;
  if (shapes != nullptr) {
    int count = 0;
    SHPGetInfo(shapes, &count, &set.shapeType, nullptr, nullptr);
    for (int i = 0; i < count; ++i) {
      ShapeSet::Shape read;
      if (SHPObject* shape = SHPReadObject(shapes, i)) {
        read.xs.assign(shape->padfX, shape->padfX + shape->nVertices);
        read.ys.assign(shape->padfY, shape->padfY + shape->nVertices);
        read.partStarts.assign(shape->panPartStart, shape->panPartStart + shape->nParts);
        SHPDestroyObject(shape);
      }
      // A shape that cannot be read is still added, empty, so an index in `shapes` remains the
      // record number in the file.
      set.shapes.push_back(std::move(read));
    }
    SHPClose(shapes);
  }
  if (table != nullptr) {
    const int fields = DBFGetFieldCount(table);
    for (int field = 0; field < fields; ++field) {
      char name[XBASE_FLDNAME_LEN_READ + 1];
      int width = 0;
      int decimals = 0;
      DBFGetFieldInfo(table, field, name, &width, &decimals);
      set.fieldNames.push_back(name);
      // An integer field ID of width 10 adds "ID N 10.0; ", which lets a test compare the whole
      // layout as one string.
      set.layout += std::string(name) + " " + DBFGetNativeFieldType(table, field) + " " +
                    std::to_string(width) + "." + std::to_string(decimals) + "; ";
    }
    for (int record = 0; record < DBFGetRecordCount(table); ++record) {
      std::vector<std::string>& row = set.rows.emplace_back();
      for (int field = 0; field < fields; ++field) {
        const char* value = DBFReadStringAttribute(table, record, field);
        // The text is copied at once because shapelib reuses its buffer on later reads; a null
        // pointer becomes an empty string, as std::string cannot be built from null.
        row.push_back(value != nullptr ? value : "");
      }
    }
    DBFClose(table);
  }
  return set;
}

int ShapeSet::Field(const std::string& name) const {
  const auto found = std::find(fieldNames.begin(), fieldNames.end(), name);
  // The match is exact, including case, and the first of several equal names wins.
  return found == fieldNames.end() ? -1 : static_cast<int>(found - fieldNames.begin());
}

// Both indexes are used unchecked, so a -1 from Field has to be ruled out before the call.
int ShapeSet::Integer(size_t row, int field) const { return std::atoi(rows[row][field].c_str()); }

double ShapeSet::Real(size_t row, int field) const { return std::atof(rows[row][field].c_str()); }
