// ShapeSet: a shapefile set as read back through shapelib, the one reader of
// the tests: every shape with its parts, and the table's layout and values.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

struct ShapeSet {
  struct Shape {
    std::vector<double> xs, ys;   // every part's vertices, one after another; none
                                  // for a null shape or one shapelib cannot read
    std::vector<int> partStarts;  // where each part begins in xs and ys
  };
  bool opened = false;            // both the .shp and the .dbf
  int shapeType = -1;
  std::vector<Shape> shapes;      // in file order
  std::string layout;             // each field as "NAME T width.decimals; "
  std::vector<std::string> fieldNames;
  // Each row's values as shapelib reads them as text; a row the table claims
  // but never received (a full disk) reads as empty.
  std::vector<std::vector<std::string>> rows;

  // The field's index; -1 when there is none of that name.
  int Field(const std::string& name) const;
  // A value as shapelib reads a number from its text (0 when empty).
  int Integer(size_t row, int field) const;
  double Real(size_t row, int field) const;
};

// `<stem>.shp` (with its .shx) and `<stem>.dbf`; what does not open is left empty.
ShapeSet ReadShapeSet(const fs::path& stem);
