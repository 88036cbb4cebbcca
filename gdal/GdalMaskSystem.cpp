// GdalMaskSystem: both systems as GDAL references, compared by GDAL.
#include "GdalMaskSystem.h"

#include "FileSet.h"
#include "GdalMaskPolygons.h"
#include "GdalPointIntake.h"
#include "InputSpatialReference.h"

namespace {

bool ReadMaskSpatialReference(const std::string& maskName, SpatialReference& reference) {
  if (IsShapefileName(maskName)) return ReadInputSpatialReference(maskName, reference);
  const Dataset source = OpenSource(maskName);
  OGRLayerH layer = source == nullptr ? nullptr : FindPolygonLayer(source.get(), maskName, false);
  OGRSpatialReferenceH found = layer == nullptr ? nullptr : OGR_L_GetSpatialRef(layer);
  reference.reset(found == nullptr ? nullptr : OSRClone(found));
  return true;
}

}  // namespace

bool IsMaskInOtherGdalSystem(const std::string& inputName, const std::string& maskName, bool& other) {
  other = false;
  SpatialReference input, mask;
  if (!ReadInputSpatialReference(inputName, input) || !ReadMaskSpatialReference(maskName, mask)) return false;
  const char* const options[] = {"IGNORE_DATA_AXIS_TO_SRS_AXIS_MAPPING=YES", nullptr};
  other = input != nullptr && mask != nullptr && !OSRIsSameEx(input.get(), mask.get(), options);
  return true;
}
