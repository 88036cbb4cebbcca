// GdalMaskPolygons: the polygon layer found, each feature through WKB to GEOS.
#include "GdalMaskPolygons.h"

#include <cpl_error.h>

#include <vector>

#include "ClipMask.h"
#include "GdalPointIntake.h"
#include "MaskPolygon.h"
#include "Messages.h"

namespace {

bool IsPolygonType(OGRwkbGeometryType type) {
  switch (wkbFlatten(type)) {
    case wkbPolygon:
    case wkbMultiPolygon:
    case wkbCurvePolygon:
    case wkbMultiSurface:
      return true;
    default:
      return false;
  }
}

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

// Feature `index`'s polygons, each kept when valid; counts in `invalid` those
// that are not, each with its message written.
void TakeFeature(const GeosContext& geos, OGRGeometryH geometry, int index, std::vector<Geometry>& polygons,
                 int& invalid) {
  GEOSContextHandle_t h = geos.Handle();
  const Geometry read = ToGeos(geos, geometry);
  if (read == nullptr) {
    if (!KeepValidPolygon(geos, Own(geos, nullptr), index, polygons)) ++invalid;
    return;
  }
  for (int k = 0; k < GEOSGetNumGeometries_r(h, read.get()); ++k) {
    const GEOSGeometry* polygon = GEOSGetGeometryN_r(h, read.get(), k);
    if (GEOSisEmpty_r(h, polygon) == 1) continue;
    if (!KeepValidPolygon(geos, Own(geos, GEOSGeom_clone_r(h, polygon)), index, polygons)) ++invalid;
  }
}

}  // namespace

OGRLayerH FindPolygonLayer(GDALDatasetH source) {
  OGRLayerH undeclared = nullptr;
  const int count = GDALDatasetGetLayerCount(source);
  for (int i = 0; i < count; ++i) {
    OGRLayerH layer = GDALDatasetGetLayer(source, i);
    const OGRwkbGeometryType type = OGR_L_GetGeomType(layer);
    if (IsPolygonType(type)) return layer;
    if (type == wkbUnknown && undeclared == nullptr) undeclared = layer;
  }
  return undeclared;
}

bool ReadGdalMaskPolygons(const std::string& name, const GeosContext& geos, std::vector<Geometry>& polygons) {
  const Dataset source = OpenSource(name);
  if (source == nullptr) {
    Report(Message::UnableToOpen, name);
    return false;
  }
  OGRLayerH layer = FindPolygonLayer(source.get());
  if (layer == nullptr) {
    Report(Message::MaskNotPolygons, name);
    return false;
  }
  int index = 0, invalid = 0;
  OGR_L_ResetReading(layer);
  CPLErrorReset();
  for (Feature feature(OGR_L_GetNextFeature(layer)); feature != nullptr;
       feature.reset(OGR_L_GetNextFeature(layer)), ++index) {
    OGRGeometryH geometry = OGR_F_GetGeometryRef(feature.get());
    if (geometry == nullptr || OGR_G_IsEmpty(geometry)) continue;
    if (!IsPolygonType(OGR_G_GetGeometryType(geometry))) {
      Report(Message::MaskNotPolygons, name);
      return false;
    }
    TakeFeature(geos, geometry, index, polygons, invalid);
  }
  // The end of the layer and a feature that cannot be read both come as null.
  ThrowIfGdalOutOfMemory();
  if (CPLGetLastErrorType() >= CE_Failure) {
    Report(Message::UnreadableMaskShape, index);
    return false;
  }
  return IsEveryPolygonValid(invalid);
}
