// ShapefileSource: the points of an input shapefile (PointSource).
//
// Read opens the input shapefile, accepts only the Point type, keeps the x and y of
// every Point record (file order) as floats in the local frame of the points'
// own bounds, each with its record number, and computes the margins and the clip
// rectangle from the header bounds and the margin percentage. Records of another
// type and points with a coordinate that is not a finite number are skipped with
// a warning; a clip rectangle that floats cannot hold in the points' frame is
// refused. In debug mode the header, every record and the margins are dumped in
// the input's own values. Plain Point records are read a window at a time
// (PlainPointRecords); any other record, and every record in debug mode, is
// read through shapelib. Fails, with its message, when the run cannot go on: the input cannot be opened (or is no regular file) or read (a
// record is damaged or misplaced: RecordIndex), is not of type Point, has bad
// bounds or a point with several vertices. Memory running out, inside shapelib
// too, throws std::bad_alloc, as everywhere in the run. The points are placed
// as those of every source (PointSet). An input whose .prj says longitude and
// latitude gets one warning. Its sidecars are the files beside it
// (SidecarFile), its attributes its .dbf.
#pragma once

#include <optional>
#include <string>

#include "Options.h"
#include "PointSet.h"
#include "PointSource.h"

class ShapefileSource : public PointSource {
 public:
  explicit ShapefileSource(const Options& options) : options(options) {}
  void Read(PointSet& points) override;
  std::optional<std::string> Sidecar(const std::string& extension) const override;
  std::optional<std::string> TableName() const override;

 private:
  const Options& options;
};
