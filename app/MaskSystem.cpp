// MaskSystem: texts between shapefiles, systems otherwise.
#include "MaskSystem.h"

#include <optional>

#include "FileSet.h"
#include "GdalMaskPolygons.h"
#include "GdalPointIntake.h"
#include "InputSpatialReference.h"
#include "SidecarFile.h"

namespace {

bool ReadMaskSpatialReference(const std::string& maskName, SpatialReference& reference) {
  if (IsShapefileName(maskName)) return ReadInputSpatialReference(maskName, reference);
  const Dataset source = OpenSource(maskName);
  OGRLayerH layer = source == nullptr ? nullptr : FindPolygonLayer(source.get());
  OGRSpatialReferenceH found = layer == nullptr ? nullptr : OGR_L_GetSpatialRef(layer);
  reference.reset(found == nullptr ? nullptr : OSRClone(found));
  return true;
}

}  // namespace

bool IsMaskInOtherSystem(const std::string& inputName, const std::string& maskName, bool& other) {
  other = false;
  if (IsShapefileName(inputName) && IsShapefileName(maskName)) {
    std::optional<std::string> inputText, maskText;
    if (!ReadSidecar(inputName, ".prj", inputText) || !ReadSidecar(maskName, ".prj", maskText)) return false;
    other = inputText && maskText && *inputText != *maskText;
    return true;
  }
  SpatialReference input, mask;
  if (!ReadInputSpatialReference(inputName, input) || !ReadMaskSpatialReference(maskName, mask)) return false;
  const char* const options[] = {"IGNORE_DATA_AXIS_TO_SRS_AXIS_MAPPING=YES", nullptr};
  other = input != nullptr && mask != nullptr && !OSRIsSameEx(input.get(), mask.get(), options);
  return true;
}
