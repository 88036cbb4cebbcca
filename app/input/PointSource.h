// PointSource: where the run's points come from, chosen once for the input and
// asked for everything the run carries over from it.
//
// Two readers meet here: the shapefile reader (ShapefileSource) and GDAL's, for
// any other name, which the GDAL module makes (GdalSource). Read fills the
// point set: each point under its record number, a shapefile's record or a
// layer's FID, and the margins from the input's bounds. Sidecar gives what a
// shapefile output copies beside it: ".prj", the coordinate system (a GDAL
// layer's in ESRI's WKT), and ".cpg", the encoding of a shapefile's table
// (none for a GDAL layer); TableName the file of a shapefile's attributes. Read
// and Sidecar fail (RunFailure) when the run cannot go on.
#pragma once

#include <optional>
#include <string>

#include "Options.h"
#include "PointSet.h"

class PointSource {
 public:
  virtual ~PointSource() = default;

  virtual void Read(PointSet& points) = 0;
  // The sidecar of lower-case `extension` as the output is to carry it;
  // nullopt when the source has none.
  virtual std::optional<std::string> Sidecar(const std::string& extension) const = 0;
  // The dBASE table of a shapefile's attributes (empty when it has none);
  // nullopt for a source whose attributes only GDAL reads.
  virtual std::optional<std::string> TableName() const = 0;
};
