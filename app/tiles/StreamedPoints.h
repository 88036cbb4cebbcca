// StreamedPoints: a tile's points of a plain Point shapefile, read in one
// stream without shapelib.
//
// shapelib holds the whole .shx in memory (8 bytes a record), which would make
// a tile's memory follow the input rather than the tile. Here the .shp and
// the .shx are read side by side, a megabyte at a time, and each record's
// point handed to KeepPoint (which keeps the grown window's). Only the plainest
// file takes this road: a Point, PointZ or PointM file whose every record is a
// point of the file's type, numbered in order, where its .shx entry says, with
// finite coordinates. At anything else it gives up before any point is kept or
// any message written (nullopt), and the run reads the file as every run does,
// with every message that brings.
#pragma once

#include <optional>
#include <string>

#include "PointSet.h"

struct StreamedHeader {
  int shapeType;
  int recordCount;
  double minBound[4], maxBound[4];
};

// The points of `shapes` into `read`, or nullopt (read left empty) where the
// file is not of the plainest kind.
std::optional<StreamedHeader> StreamPlainPoints(const std::string& inputName, ReadPointList& read);
