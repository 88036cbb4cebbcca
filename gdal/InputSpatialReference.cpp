// InputSpatialReference: .prj text to reference, layer reference to .prj text.
#include "InputSpatialReference.h"

#include <cpl_conv.h>
#include <ogr_spatialref.h>

#include "FileSet.h"
#include "GdalPointIntake.h"
#include "SidecarFile.h"

namespace {

// The source's point layer's system, as a reference of its own.
SpatialReference SourceReference(const std::string& inputName) {
  const Dataset source = OpenSource(inputName);
  OGRLayerH layer = source == nullptr ? nullptr : FindPointLayer(source.get(), inputName, false);
  return layer == nullptr ? SpatialReference() : LayerSystem(layer);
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

bool ReadInputSpatialReference(const std::string& inputName, SpatialReference& reference) {
  UseGdal();
  if (!IsShapefileName(inputName)) {
    reference = SourceReference(inputName);
    return true;
  }
  std::optional<std::string> text;
  if (!ReadSidecar(inputName, ".prj", text)) return false;
  reference.reset();
  if (!text) return true;
  SpatialReference read(OSRNewSpatialReference(nullptr));
  char* lines[] = {text->data(), nullptr};
  if (OSRImportFromESRI(read.get(), lines) != OGRERR_NONE) return true;
  // A .prj names no authority; the system it matches, as GDAL finds it for a
  // shapefile, lets the output record its code (GeoJSON writes none without).
  SpatialReference match(OGRSpatialReference::ToHandle(OGRSpatialReference::FromHandle(read.get())->FindBestMatch()));
  reference = match != nullptr ? std::move(match) : std::move(read);
  return true;
}

std::optional<std::string> SourceProjectionText(const std::string& inputName) {
  const SpatialReference reference = SourceReference(inputName);
  if (reference == nullptr) return std::nullopt;
  char* text = nullptr;
  const char* const options[] = {"FORMAT=WKT1_ESRI", nullptr};
  std::optional<std::string> result;
  if (OSRExportToWktEx(reference.get(), &text, options) == OGRERR_NONE && text != nullptr) result = text;
  CPLFree(text);
  return result;
}
