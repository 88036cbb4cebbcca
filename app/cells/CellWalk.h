// CellWalk: the cells of a computed diagram as every writer takes them.
//
// The cells (CellRings) of the points in input record order: one per distinct
// point whose cell has area inside the clip rectangle and, with a mask, inside
// the mask. Each is handed to `write` with its values (CellValues) and its shape
// (CellShape) in input units: one ring, closed and clockwise as the shapefile
// wants outer rings, or where the mask crosses the cell, the cut cell's polygons.
// A weight is a share of the sum of all areas, so every area is known before the
// first cell is handed on; the cut cells are kept from the one walk to the
// other. Points without a cell are counted in one warning. In debug mode a
// separator line comes first and each written cell's record and vertex count is
// printed. The progress bar goes through its writing phase over the two walks.
// `write` fails the run where it cannot write a cell.
//
// A run over parts of the points (app/tiles) hands the rings itself
// (CellRingSource): only the points it includes have a cell written, and the
// others are passed over without a word.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ClipMask.h"
#include "PointSet.h"

class CellSideSink;
struct RingPoint;

class CellRingSource {
 public:
  virtual ~CellRingSource() = default;
  virtual bool Includes(int32_t point) const = 0;
  // CellRings::Ring's contract.
  virtual bool Ring(int32_t point, std::vector<RingPoint>& ring) = 0;
};

struct CellValues {
  int32_t index;   // of the written cells, from 0
  int32_t record;  // the point's input record; a coincident group's lowest
  int32_t points;  // how many input points share the place
  double area;     // in input units squared
  double weight;   // the area's share of all cells' area
};

struct CellShape {
  const std::vector<double>& xs;  // the whole cell's ring
  const std::vector<double>& ys;
  const PolygonParts* cut;  // null unless the mask cuts the cell
};

void WalkCells(const CellSideSink& diagram, const PointSet& points, ClipMask* mask, bool debugMode,
               const std::function<void(const CellValues&, const CellShape&)>& write,
               CellRingSource* source = nullptr);
