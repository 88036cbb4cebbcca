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

bool ReadMaskSpatialReference(const std::string& maskName, OGRLayerH maskLayer, SpatialReference& reference) {
  if (IsShapefileName(maskName)) return ReadShapefileSpatialReference(maskName, reference);
  reference = maskLayer == nullptr ? SpatialReference() : LayerSystem(maskLayer);
  return true;
}

// Whether a shapefile's .prj is there but GDAL cannot read it.
bool HasUnreadablePrj(const std::string& name, const SpatialReference& read) {
  std::optional<std::string> text;
  return read == nullptr && IsShapefileName(name) && ReadSidecar(name, ".prj", text) && text.has_value();
}

// The same of the input's: a layer read through GDAL gives a .prj text only
// for a system GDAL reads.
bool HasUnreadablePrj(const PointSource& source, const SpatialReference& read) {
  std::optional<std::string> text;
  return read == nullptr && source.Sidecar(".prj", text) && text.has_value();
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

bool CompareMaskGdalSystem(const PointSource& source, const std::string& maskName, OGRLayerH maskLayer,
                           MaskSystemAnswer& answer) {
  answer = MaskSystemAnswer{};
  SpatialReference input, mask;
  if (!ReadInputSpatialReference(source, input) || !ReadMaskSpatialReference(maskName, maskLayer, mask)) {
    return false;
  }
  if (input == nullptr || mask == nullptr) {
    // Both sides say a system, one (or both) in a .prj GDAL cannot read: the
    // mask may be in another, as far as anyone can tell.
    const bool inputUnreadable = HasUnreadablePrj(source, input);
    const bool maskUnreadable = HasUnreadablePrj(maskName, mask);
    if ((input != nullptr || inputUnreadable) && (mask != nullptr || maskUnreadable)) {
      answer.relation = MaskSystemRelation::Unknown;
    }
    return true;
  }
  const char* const options[] = {"IGNORE_DATA_AXIS_TO_SRS_AXIS_MAPPING=YES", nullptr};
  if (OSRIsSameEx(input.get(), mask.get(), options)) return true;
  answer.systems = SystemName(mask.get()) + " to " + SystemName(input.get());
  CPLErrorReset();
  answer.relation =
      MaskToInput(mask.get(), input.get()) != nullptr ? MaskSystemRelation::Transform : MaskSystemRelation::NoTransformation;
  return true;
}

bool TransformMaskPolygons(const PointSource& source, const std::string& maskName, OGRLayerH maskLayer,
                           const GeosContext& geos, std::vector<Geometry>& polygons) {
  SpatialReference input, mask;
  if (!ReadInputSpatialReference(source, input) || !ReadMaskSpatialReference(maskName, maskLayer, mask)) {
    return false;
  }
  const Transformation transformation =
      input == nullptr || mask == nullptr ? nullptr : MaskToInput(mask.get(), input.get());
  const auto refuse = [&] {
    Report(Message::NoMaskTransformation,
           (mask ? SystemName(mask.get()) : "none") + " to " + (input ? SystemName(input.get()) : "none"));
    return false;
  };
  if (transformation == nullptr) return refuse();
  GEOSContextHandle_t h = geos.Handle();
  for (Geometry& polygon : polygons) {
    size_t size = 0;
    unsigned char* wkb = GEOSGeomToWKB_buf_r(h, polygon.get(), &size);
    if (wkb == nullptr) throw std::bad_alloc();
    OGRGeometryH read = nullptr;
    const OGRErr imported = OGR_G_CreateFromWkb(wkb, nullptr, &read, static_cast<int>(size));
    GEOSFree_r(h, wkb);
    const OgrGeometry geometry(read);
    if (imported != OGRERR_NONE || OGR_G_Transform(geometry.get(), transformation.get()) != OGRERR_NONE) {
      return refuse();
    }
    std::vector<unsigned char> moved(static_cast<size_t>(OGR_G_WkbSize(geometry.get())));
    OGR_G_ExportToWkb(geometry.get(), wkbNDR, moved.data());
    polygon = Own(geos, GEOSGeomFromWKB_buf_r(h, moved.data(), moved.size()));
    if (polygon == nullptr) return refuse();
  }
  return true;
}
