// InputSpatialReference: .prj text, or the source's layer, to a reference.
#include "InputSpatialReference.h"

#include <ogr_spatialref.h>

#include <optional>

#include "GdalSource.h"
#include "SidecarFile.h"

namespace {

SpatialReference ReadPrjText(const std::optional<std::string>& prj) {
  if (!prj) return SpatialReference();
  std::string text = *prj;
  SpatialReference read(OSRNewSpatialReference(nullptr));
  char* lines[] = {text.data(), nullptr};
  if (OSRImportFromESRI(read.get(), lines) != OGRERR_NONE) return SpatialReference();
  // A .prj names no authority; the system it matches, as GDAL finds it for a
  // shapefile, lets the output record its code (GeoJSON writes none without).
  SpatialReference match(OGRSpatialReference::ToHandle(OGRSpatialReference::FromHandle(read.get())->FindBestMatch()));
  return match != nullptr ? std::move(match) : std::move(read);
}

}  // namespace

SpatialReference LayerSystem(OGRLayerH layer) {
  OGRSpatialReferenceH reference = OGR_L_GetSpatialRef(layer);
  const char* name = reference == nullptr ? nullptr : OSRGetName(reference);
  if (reference == nullptr || (name != nullptr && (std::string(name) == "Undefined geographic SRS" ||
                                                   std::string(name) == "Undefined Cartesian SRS"))) {
    return SpatialReference();
  }
  return SpatialReference(OSRClone(reference));
}

SpatialReference ReadInputSpatialReference(const PointSource& source) {
  UseGdal();
  // The layer of a source read through GDAL is asked itself: its system in
  // ESRI's WKT would lose the authority it names.
  if (const auto* gdalSource = dynamic_cast<const GdalSource*>(&source)) {
    return gdalSource->Layer() == nullptr ? SpatialReference() : LayerSystem(gdalSource->Layer());
  }
  return ReadPrjText(source.Sidecar(".prj"));
}

SpatialReference ReadShapefileSpatialReference(const std::string& name) {
  UseGdal();
  return ReadPrjText(ReadSidecar(name, ".prj"));
}
