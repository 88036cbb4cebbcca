// CellTable: the table of the cells: the tool's four fields, then the input's.
//
// INPUT_FID and POINTS (numeric, width 10), AREA and WEIGHT (numeric 24.15, as
// GDAL writes a double), then every field of the input's .dbf with its name,
// type, width and decimals. A tool's field whose name the input already uses
// (in any case) takes the first free suffix (AREA1, AREA2, ...); the user's
// fields keep their names. Each record is written whole (DBFWriteTuple): the
// tool's values, then the input record's own bytes, so every value of every type
// is copied exactly. Without an input .dbf the table has the four fields only.
#pragma once

#include <shapefil.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PointSource.h"
#include "ShapeFileHooks.h"

class CellTable {
 public:
  // Opens the input's table, if it has one (a source read through GDAL has
  // none, with a warning: its fields are copied by the writer through GDAL
  // only). Fails, with its message, when it cannot be read or does not hold
  // `shapeCount` records.
  void OpenInput(const PointSource& source, const std::string& inputName, int32_t shapeCount);
  // The input table's language-driver byte as a code page mark ("LDID/n", 0
  // too) for the output's, or null without an input table.
  const char* CodePage() const;
  // Adds every field to a table that has none yet; false when refused.
  bool AddFields(DBFHandle table);
  // Writes record `index` for the point of input record `record`; fails, with
  // its message, when the input's record cannot be read or the output's is not
  // written.
  void WriteRecord(DBFHandle table, int32_t index, int32_t record, int32_t points, double area,
                   double weight);

 private:
  static constexpr int WholeWidth = 10;
  static constexpr int RealWidth = 24;
  static constexpr int RealDecimals = 15;
  static constexpr int OwnWidth = 2 * WholeWidth + 2 * RealWidth;

  std::string FreeName(const std::string& name) const;

  TableHandle input;
  std::string inputTableName;
  std::string codePage;
  int inputRecordLength = 0;  // the deletion flag not counted
  std::vector<char> record;
};
