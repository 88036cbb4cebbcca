// MaskSystem: texts between shapefiles, systems through GDAL otherwise.
#include "MaskSystem.h"

#include <optional>

#include "FileSet.h"
#include "GdalModule.h"
#include "SidecarFile.h"

bool IsMaskInOtherSystem(const std::string& inputName, const std::string& maskName, bool& other) {
  other = false;
  if (IsShapefileName(inputName) && IsShapefileName(maskName)) {
    std::optional<std::string> inputText, maskText;
    if (!ReadSidecar(inputName, ".prj", inputText) || !ReadSidecar(maskName, ".prj", maskText)) return false;
    other = inputText && maskText && *inputText != *maskText;
    return true;
  }
  const GdalEntryPoints* gdal = Gdal();
  return gdal != nullptr && gdal->isMaskInOtherSystem(inputName, maskName, other);
}
