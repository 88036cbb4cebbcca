// GdalMask: a -clip mask as GDAL reads it (a MaskLayer), its source opened
// once for the run: its system (GdalMaskSystem), its polygons
// (GdalMaskPolygons) and their transformation into the source's system.
//
// A mask that is a shapefile is not opened here: its system is its .prj, and
// its polygons are read by the shapefile reader (ClipMask). The layer is found
// by the rule of SourceLayer, silently for its system (a mask GDAL cannot open
// has none); reading its polygons reports what is missing: "Unable to open:
// NAME", or the layer's own message.
#pragma once

#include <string>
#include <vector>

#include "ClipMask.h"
#include "GdalLibrary.h"

class GdalMask : public MaskLayer {
 public:
  GdalMask(const std::string& name, const std::string& layerName) : name(name), layerName(layerName) {}
  MaskSystemAnswer CompareSystem(const PointSource& source) override;
  void ReadPolygons(const GeosContext& geos, std::vector<Geometry>& polygons) override;
  void Transform(const PointSource& source, const GeosContext& geos, std::vector<Geometry>& polygons) override;

 private:
  // The layer of polygons, the source opened at the first call; null where
  // there is none.
  OGRLayerH Layer();

  std::string name;
  std::string layerName;  // -clipsrclayer, empty without it
  bool opened = false;
  Dataset source;
  OGRLayerH layer = nullptr;  // owned by the source
};
