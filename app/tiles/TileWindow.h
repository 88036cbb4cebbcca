// TileWindow: one tile of a larger input, and what a run of it knows.
//
// A tile is a window of the input (input units, min <= x < max and
// min <= y < max, so the tiles of a grid that share their sides own every point
// once). Its run reads the points of the window grown by the halo (closed), in
// the frame of the whole input's points, so that each point rounds as in the
// whole run, and writes what the window owns.
//
// What the run did not read is the unknown: points of the whole input outside
// the grown window. In the frame it lies in at most four closed boxes, the
// input's bounds beyond each side of the grown window (UnknownBoxes); a box is
// closed since a point beyond a side may round onto that side's frame value.
// Finality (Finality.h) asks that no unknown box touches what a cell depends on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DiagramSink.h"
#include "LargeMemory.h"

struct TileWindow {
  bool active = false;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  double halo = 0;

  bool Owns(double x, double y) const { return x >= minX && x < maxX && y >= minY && y < maxY; }
  // The grown window's sides, each rounded once in double, as reading tests them.
  double ReadMinX() const { return minX - halo; }
  double ReadMinY() const { return minY - halo; }
  double ReadMaxX() const { return maxX + halo; }
  double ReadMaxY() const { return maxY + halo; }
  bool Reads(double x, double y) const {
    return x >= ReadMinX() && x <= ReadMaxX() && y >= ReadMinY() && y <= ReadMaxY();
  }
};

// "minX,minY,maxX,maxY": four finite numbers, each min below its max; false otherwise.
bool ParseTileWindow(const std::string& text, TileWindow& window);
// A finite distance, 0 or more; false otherwise.
bool ParseHalo(const std::string& text, double& halo);

// A closed box in the sweep's frame.
struct FrameBox {
  float minX, minY, maxX, maxY;
};

// Where a tiled run's points came from: which it owns, and the whole input's
// points' bounds (input units) that the unknown lies in.
struct TileScope {
  bool active = false;
  TileWindow window;
  std::vector<uint8_t, LargeAllocator<uint8_t>> owned;  // per point, 1 when the window owns it
  double inputMinX = 0, inputMinY = 0, inputMaxX = 0, inputMaxY = 0;
  bool anyInput = false;  // the whole input has points at all
  std::vector<SweepPoint> hull;  // the whole input's convex hull, frame units
  std::vector<FrameBox> columns, rows;  // the points' bounds by column and by row, frame units
};

// The parts of `box` outside `read` (closed): up to four boxes.
void AddPartsOutside(const FrameBox& box, const FrameBox& read, std::vector<FrameBox>& parts);

struct LocalFrame;

// The unknown of a run that read the frame box `read` of an input whose
// points' frame bounds are `bounds`: the part of the bounds beyond each side of
// `read` (left, bottom, right, top) where `beyond` says points may lie there.
std::vector<FrameBox> UnknownBoxes(const FrameBox& bounds, const FrameBox& read, const bool beyond[4]);
