// GdalMaskPolygons: the polygon layer found, each feature through WKB to GEOS.
#include "GdalMaskPolygons.h"

#include <string>
#include <vector>

#include "ClipMask.h"
#include "GdalSource.h"
#include "LayerFeatures.h"
#include "Messages.h"
#include "SourceLayer.h"

namespace {

// The feature's geometry as GEOS reads it, 2-D and of straight sides; null when
// GEOS cannot make it (a ring of fewer than four points or not closed).
Geometry ToGeos(const GeosContext& geos, OGRGeometryH geometry) {
  const OgrGeometry linear(OGR_G_GetLinearGeometry(geometry, 0, nullptr));
  if (linear == nullptr) return Own(geos, nullptr);
  OGR_G_FlattenTo2D(linear.get());
  std::vector<unsigned char> wkb(static_cast<size_t>(OGR_G_WkbSize(linear.get())));
  if (OGR_G_ExportToWkb(linear.get(), wkbNDR, wkb.data()) != OGRERR_NONE) return Own(geos, nullptr);
  return Own(geos, GEOSGeomFromWKB_buf_r(geos.Handle(), wkb.data(), wkb.size()));
}

// Feature `fid`'s polygons, each kept when valid, else noted in `invalid`.
void TakeFeature(const GeosContext& geos, OGRGeometryH geometry, GIntBig fid, std::vector<Geometry>& polygons,
                 InvalidPolygons& invalid) {
  GEOSContextHandle_t h = geos.Handle();
  const Geometry read = ToGeos(geos, geometry);
  if (read == nullptr) {
    KeepValidPolygon(geos, Own(geos, nullptr), fid, polygons, invalid);
    return;
  }
  for (int k = 0; k < GEOSGetNumGeometries_r(h, read.get()); ++k) {
    const GEOSGeometry* polygon = GEOSGetGeometryN_r(h, read.get(), k);
    if (GEOSisEmpty_r(h, polygon) == 1) continue;
    KeepValidPolygon(geos, Own(geos, GEOSGeom_clone_r(h, polygon)), fid, polygons, invalid);
  }
}

}  // namespace

OGRLayerH FindPolygonLayer(GDALDatasetH source, const std::string& sourceName, const std::string& layerName,
                           bool report) {
  return FindLayer(source, sourceName, LayerKind::Polygons, layerName, report);
}

void ReadGdalMaskPolygons(const std::string& name, OGRLayerH layer, const GeosContext& geos,
                          std::vector<Geometry>& polygons) {
  InvalidPolygons invalid;
  ReadEachFeature(layer, Message::UnreadableMaskShape, [&](OGRFeatureH feature, GIntBig fid) {
    OGRGeometryH geometry = OGR_F_GetGeometryRef(feature);
    if (geometry == nullptr || OGR_G_IsEmpty(geometry)) return;
    if (!IsPolygonType(OGR_G_GetGeometryType(geometry))) Fail(Message::MaskNotPolygons, name);
    TakeFeature(geos, geometry, fid, polygons, invalid);
  });
  invalid.Check();
}
