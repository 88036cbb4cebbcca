// CellOutput: the cells of the diagram, written as a Polygon shapefile (an
// OutputSink).
//
// Open prepares the output set (ShapefileSet, the input's .prj and .cpg copied),
// reads the input's table (CellTable) and adds the fields before the diagram is
// computed. Write then writes the cells as CellWalk hands them on: one shape
// each, and one record with the point's lowest record number, how many input
// points share its place, the cell's area in input units and its share of all
// cells' area, then the input record's attributes. Both fail, with their
// message, on every failure; the output's names are then untouched.
#pragma once

#include <vector>

#include "CellSideSink.h"
#include "CellTable.h"
#include "Options.h"
#include "OutputSink.h"
#include "PointSet.h"
#include "ShapefileSet.h"

struct PolygonParts;

class CellOutput : public OutputSink {
 public:
  explicit CellOutput(const Options& options);
  DiagramSink& Diagram() override { return diagram; }
  void Open(const PointSource& source, const PointSet& points, bool masked) override;
  // With a mask, each cell is cut by it, and its area and weight are the cut
  // cell's.
  void Write(const PointSet& points, ClipMask* mask) override;

 private:
  void WriteShape(const std::vector<double>& xs, const std::vector<double>& ys);
  void WriteParts(const PolygonParts& parts);

  const Options& options;
  CellSideSink diagram;
  ShapefileSet output;
  CellTable table;
  // z and m stay 0, as SHPCreateSimpleObject leaves them.
  std::vector<double> ringZs, ringMs;
  SHPObject polygon{};
  int partStart[1] = {0};
  int partType[1] = {SHPP_RING};
};
