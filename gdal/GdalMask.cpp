// GdalMask: one open source for the mask's system, polygons and transformation.
#include "GdalMask.h"

#include "FileSet.h"
#include "GdalMaskPolygons.h"
#include "GdalMaskSystem.h"
#include "GdalSource.h"
#include "Messages.h"

OGRLayerH GdalMask::Layer() {
  if (!opened && !IsShapefileName(name)) {
    source = OpenSource(name);
    layer = source == nullptr ? nullptr : FindPolygonLayer(source.get(), name, layerName, false);
  }
  opened = true;
  return layer;
}

MaskSystemAnswer GdalMask::CompareSystem(const PointSource& pointSource) {
  return CompareMaskGdalSystem(pointSource, name, Layer());
}

void GdalMask::ReadPolygons(const GeosContext& geos, std::vector<Geometry>& polygons) {
  Layer();
  if (source == nullptr) Fail(Message::UnableToOpen, name);
  // Asked again for its message where there is no such layer.
  OGRLayerH found = layer != nullptr ? layer : FindPolygonLayer(source.get(), name, layerName, true);
  ReadGdalMaskPolygons(name, found, geos, polygons);
}

void GdalMask::Transform(const PointSource& pointSource, const GeosContext& geos, std::vector<Geometry>& polygons) {
  TransformMaskPolygons(pointSource, name, Layer(), geos, polygons);
}
