// CellOutput: the cells of the diagram, written as a Polygon shapefile.
//
// Open prepares the output set (OutputSet, the input's .prj and .cpg copied),
// reads the input's table (CellTable) and adds the fields before the diagram is
// computed. Write then writes the cells as CellWalk hands them on: one shape
// each, and one record with the point's lowest record number, how many input
// points share its place, the cell's area in input units and its share of all
// cells' area, then the input record's attributes. Both return false, with
// their message written, on every failure; the output's names are then
// untouched.
#pragma once

#include <vector>

#include "CellTable.h"
#include "Options.h"
#include "OutputSet.h"
#include "PointSet.h"

class ClipMask;
class CellSideSink;
struct PolygonParts;

class CellOutput {
 public:
  explicit CellOutput(const Options& options);
  bool Open(const PointSet& points);
  // With a mask, each cell is cut by it, and its area and weight are the cut
  // cell's.
  bool Write(const CellSideSink& diagram, const PointSet& points, ClipMask* mask);

 private:
  bool WriteShape(const std::vector<double>& xs, const std::vector<double>& ys);
  bool WriteParts(const PolygonParts& parts);

  const Options& options;
  OutputSet output;
  CellTable table;
  // z and m stay 0, as SHPCreateSimpleObject leaves them.
  std::vector<double> ringZs, ringMs;
  SHPObject polygon{};
  int partStart[1] = {0};
  int partType[1] = {SHPP_RING};
};
