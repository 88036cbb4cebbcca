// TileIndex: what every tile of one input needs from all of its points, read
// once (-tileindex without -tile) and kept in a file of its own, so that a
// tile reads its own points only.
//
// A tile's run needs the whole input's points' bounds (its frame), the points
// that may be vertices of their convex hull, their bounds by column and row
// (HullCandidates), and the points of its grown window. Without an index it
// streams the whole input for them, one pass per tile. The index holds the
// first three and a copy of every point (x and y as read, its record) sorted
// into a square grid of cells over the bounds, each cell's points in record
// order: a tile reads the rows of cells its grown window meets, one stretch
// each, and keeps the points the window reads. What it reads is then exactly
// what the stream would have kept, so its output is the same, bit for bit.
//
// Only a plain Point, PointZ or PointM shapefile (StreamedPoints.h) is
// indexed. The index names the sizes and modification times of the input's
// .shp and .shx; a tile refuses an index that does not match them, or that is
// not whole, with "The tile index can't serve this input: ". The index is
// written aside and put in place at its name, never onto one of the input's
// files. It is in this machine's byte order.
#pragma once

#include <optional>
#include <string>

#include "PointSet.h"
#include "StreamedPoints.h"

// Writes the index of the input `inputName` as `indexName`; fails with its
// message.
void WriteTileIndex(const std::string& inputName, const std::string& indexName);

// The points of `read.window` (and the whole input's bounds, hull candidates
// and outline) from the index, as StreamPlainPoints gives them; fails with its
// message where the index cannot serve the input.
StreamedHeader ReadTileFromIndex(const std::string& inputName, const std::string& indexName, ReadPointList& read);
