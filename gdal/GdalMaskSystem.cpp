// GdalMaskSystem: both systems as GDAL references, compared and transformed by GDAL.
#include "GdalMaskSystem.h"

#include <optional>

#include "FileSet.h"
#include "GdalMaskPolygons.h"
#include "GdalSource.h"
#include "InputSpatialReference.h"
#include "Messages.h"
#include "SidecarFile.h"

namespace {

SpatialReference ReadMaskSpatialReference(const std::string& maskName, OGRLayerH maskLayer) {
  if (IsShapefileName(maskName)) return ReadShapefileSpatialReference(maskName);
  return maskLayer == nullptr ? SpatialReference() : LayerSystem(maskLayer);
}

// Whether a shapefile's .prj is there but GDAL cannot read it.
bool HasUnreadablePrj(const std::string& name, const SpatialReference& read) {
  return read == nullptr && IsShapefileName(name) && ReadSidecar(name, ".prj").has_value();
}

// The same of the input's: a layer read through GDAL gives a .prj text only
// for a system GDAL reads.
bool HasUnreadablePrj(const PointSource& source, const SpatialReference& read) {
  return read == nullptr && source.Sidecar(".prj").has_value();
}

std::string SystemName(OGRSpatialReferenceH reference) {
  const char* name = OSRGetName(reference);
  return name != nullptr ? name : "unnamed";
}

struct DestroyTransformation {
  void operator()(OGRCoordinateTransformationH transformation) const {
    OCTDestroyCoordinateTransformation(transformation);
  }
};
using Transformation = std::unique_ptr<void, DestroyTransformation>;

// GDAL's transformation from the mask's system to the input's, x and y in GIS
// order on both sides; null where there is none.
Transformation MaskToInput(OGRSpatialReferenceH mask, OGRSpatialReferenceH input) {
  OSRSetAxisMappingStrategy(mask, OAMS_TRADITIONAL_GIS_ORDER);
  OSRSetAxisMappingStrategy(input, OAMS_TRADITIONAL_GIS_ORDER);
  return Transformation(OCTNewCoordinateTransformation(mask, input));
}

}  // namespace

MaskSystemAnswer CompareMaskGdalSystem(const PointSource& source, const std::string& maskName, OGRLayerH maskLayer) {
  MaskSystemAnswer answer;
  const SpatialReference input = ReadInputSpatialReference(source);
  const SpatialReference mask = ReadMaskSpatialReference(maskName, maskLayer);
  if (input == nullptr || mask == nullptr) {
    // Both sides say a system, one (or both) in a .prj GDAL cannot read: the
    // mask may be in another, as far as anyone can tell.
    const bool inputUnreadable = HasUnreadablePrj(source, input);
    const bool maskUnreadable = HasUnreadablePrj(maskName, mask);
    if ((input != nullptr || inputUnreadable) && (mask != nullptr || maskUnreadable)) {
      answer.relation = MaskSystemRelation::Unknown;
    }
    return answer;
  }
  const char* const options[] = {"IGNORE_DATA_AXIS_TO_SRS_AXIS_MAPPING=YES", nullptr};
  if (OSRIsSameEx(input.get(), mask.get(), options)) return answer;
  answer.systems = SystemName(mask.get()) + " to " + SystemName(input.get());
  CPLErrorReset();
  answer.relation =
      MaskToInput(mask.get(), input.get()) != nullptr ? MaskSystemRelation::Transform : MaskSystemRelation::NoTransformation;
  return answer;
}

void TransformMaskPolygons(const PointSource& source, const std::string& maskName, OGRLayerH maskLayer,
                           const GeosContext& geos, std::vector<Geometry>& polygons) {
  const SpatialReference input = ReadInputSpatialReference(source);
  const SpatialReference mask = ReadMaskSpatialReference(maskName, maskLayer);
  const Transformation transformation =
      input == nullptr || mask == nullptr ? nullptr : MaskToInput(mask.get(), input.get());
  const auto refuse = [&] {
    Fail(Message::NoMaskTransformation,
         (mask ? SystemName(mask.get()) : "none") + " to " + (input ? SystemName(input.get()) : "none"));
  };
  if (transformation == nullptr) refuse();
  GEOSContextHandle_t h = geos.Handle();
  for (Geometry& polygon : polygons) {
    size_t size = 0;
    unsigned char* wkb = GEOSGeomToWKB_buf_r(h, polygon.get(), &size);
    if (wkb == nullptr) throw std::bad_alloc();
    OGRGeometryH read = nullptr;
    const OGRErr imported = OGR_G_CreateFromWkb(wkb, nullptr, &read, static_cast<int>(size));
    GEOSFree_r(h, wkb);
    const OgrGeometry geometry(read);
    if (imported != OGRERR_NONE || OGR_G_Transform(geometry.get(), transformation.get()) != OGRERR_NONE) refuse();
    std::vector<unsigned char> moved(static_cast<size_t>(OGR_G_WkbSize(geometry.get())));
    OGR_G_ExportToWkb(geometry.get(), wkbNDR, moved.data());
    polygon = Own(geos, GEOSGeomFromWKB_buf_r(h, moved.data(), moved.size()));
    if (polygon == nullptr) refuse();
  }
}
