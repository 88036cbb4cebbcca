// PointIntake: the input phase of the run.
//
// Opens the input shapefile, accepts only the Point type, keeps the x and y of
// every Point record (file order) as floats in the local frame of the points'
// own bounds, each with its record number, and computes the margins and the clip
// rectangle from the header bounds and the margin percentage. Records of another
// type and points with a coordinate that is not a finite number are skipped with
// a warning; a clip rectangle that floats cannot hold in the points' frame is
// refused. In debug mode the header, every record and the margins are dumped in
// the input's own values. Plain Point records are read a window at a time
// (PlainPointRecords); any other record, and every record in debug mode, is
// read through shapelib. Returns false, with its message written, when the run
// cannot go on: the input cannot be opened (or is no regular file) or read (a
// record is damaged or misplaced: RecordIndex), is not of type Point, has bad
// bounds or a point with several vertices. Memory running out, inside shapelib
// too, throws std::bad_alloc, as everywhere in the run. An input whose name does
// not end in .shp, .shx or .dbf is read through GDAL instead (GdalPointIntake);
// the points of either are placed alike (PointSet). An input whose .prj
// (or layer) says longitude and latitude gets one warning.
#pragma once

#include "Options.h"
#include "PointSet.h"

bool ReadPoints(const Options& options, PointSet& points);

