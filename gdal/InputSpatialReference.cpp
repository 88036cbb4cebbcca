// InputSpatialReference: .prj text, or the source's layer, to a reference.
#include "InputSpatialReference.h"

#include <ogr_spatialref.h>

#include <optional>

#include "GdalSource.h"
#include "SidecarFile.h"

namespace {

bool ReadPrjText(const std::optional<std::string>& prj, SpatialReference& reference) {
  reference.reset();
  if (!prj) return true;
  std::string text = *prj;
  SpatialReference read(OSRNewSpatialReference(nullptr));
  char* lines[] = {text.data(), nullptr};
  if (OSRImportFromESRI(read.get(), lines) != OGRERR_NONE) return true;
  // A .prj names no authority; the system it matches, as GDAL finds it for a
  // shapefile, lets the output record its code (GeoJSON writes none without).
  SpatialReference match(OGRSpatialReference::ToHandle(OGRSpatialReference::FromHandle(read.get())->FindBestMatch()));
  reference = match != nullptr ? std::move(match) : std::move(read);
  return true;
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

bool ReadInputSpatialReference(const PointSource& source, SpatialReference& reference) {
  UseGdal();
  // The layer of a source read through GDAL is asked itself: its system in
  // ESRI's WKT would lose the authority it names.
  if (const auto* gdalSource = dynamic_cast<const GdalSource*>(&source)) {
    reference = gdalSource->Layer() == nullptr ? SpatialReference() : LayerSystem(gdalSource->Layer());
    return true;
  }
  std::optional<std::string> text;
  return source.Sidecar(".prj", text) && ReadPrjText(text, reference);
}

bool ReadShapefileSpatialReference(const std::string& name, SpatialReference& reference) {
  UseGdal();
  std::optional<std::string> text;
  return ReadSidecar(name, ".prj", text) && ReadPrjText(text, reference);
}
