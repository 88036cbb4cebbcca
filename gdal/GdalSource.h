// GdalSource: the points of a source read through GDAL (any name that is not a
// shapefile's), a PointSource.
//
// Read opens the source read-only as vector data, once for the whole run. Its layer is the one named
// with -l, else its one layer of points (2D, or with Z or M, of which x and y
// are kept), else the first whose type is not declared (GeoJSON or CSV that mix
// kinds) (SourceLayer); a source with neither has no layer of points. Record
// numbers, which -fid and -cells write, are the features' own FIDs as GDAL
// gives them (a GeoPackage's fid); the points are kept in FID order. A FID
// below 0 or beyond 32 bits, or one shared by two features, stops the run. A
// feature GDAL cannot read is named by its FID (or the FID before it). A
// feature without a point (none, an empty one, or another kind in a point
// layer) is skipped with "Skipping Node No. FID (no Point!).", one with a
// coordinate that is not a finite number with its own warning. A layer of undeclared type that holds points and
// other geometries is refused, and so is one without any point. The layer's
// extent serves as the bounds the margins widen. In debug mode the layer and each
// point are printed. Fails, with its message, when the run cannot go on. The layer's system is the run's (InputSpatialReference), given
// as a .prj in ESRI's WKT to a shapefile output; the source has no other
// sidecar, and its attributes are read through GDAL only.
#pragma once

#include <optional>
#include <string>

#include "GdalLibrary.h"
#include "Options.h"
#include "PointSet.h"
#include "PointSource.h"

class GdalSource : public PointSource {
 public:
  explicit GdalSource(const Options& options) : options(options) {}
  void Read(PointSet& points) override;
  std::optional<std::string> Sidecar(const std::string& extension) const override;
  std::optional<std::string> TableName() const override { return std::nullopt; }
  // The layer read, owned by the source; null before Read has found it.
  OGRLayerH Layer() const { return layer; }

 private:
  const Options& options;
  Dataset source;
  OGRLayerH layer = nullptr;
};

// The source opened for reading, null when GDAL cannot open it as vector data.
Dataset OpenSource(const std::string& name);
// The point layer of a source: the one named `layerName` (-l), else the one the
// rule of SourceLayer finds; null when there is none (or with `report` set, a
// failure with its message).
OGRLayerH FindPointLayer(GDALDatasetH source, const std::string& sourceName, const std::string& layerName,
                         bool report);
