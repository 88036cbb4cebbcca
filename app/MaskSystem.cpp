// MaskSystem: equal .prj texts at once, systems through GDAL otherwise.
#include "MaskSystem.h"

#include <optional>

#include "FileSet.h"
#include "GdalModule.h"
#include "SidecarFile.h"

bool CompareMaskSystem(const std::string& inputName, const std::string& maskName, MaskSystemAnswer& answer) {
  answer = MaskSystemAnswer{};
  if (IsShapefileName(inputName) && IsShapefileName(maskName)) {
    std::optional<std::string> inputText, maskText;
    if (!ReadSidecar(inputName, ".prj", inputText) || !ReadSidecar(maskName, ".prj", maskText)) return false;
    if (!inputText || !maskText || *inputText == *maskText) return true;
  }
  const GdalEntryPoints* gdal = Gdal();
  return gdal != nullptr && gdal->compareMaskSystem(inputName, maskName, answer);
}

bool IsGeographicProjectionText(const std::string& text) {
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return false;
  // WKT 1 (ESRI's and OGC's) and WKT 2 name a geographic system first.
  for (const char* keyword : {"GEOGCS[", "GEOGCRS[", "GEOGRAPHICCRS["}) {
    if (text.compare(start, std::char_traits<char>::length(keyword), keyword) == 0) return true;
  }
  return false;
}
