// ShapefileSet: names, checks, temporary files, watched writes and their placement.
#include "ShapefileSet.h"

#include <optional>
#include <utility>

#include "FileSet.h"
#include "Messages.h"
#include "OutputGuard.h"
#include "ShapeFileHooks.h"
#include "SidecarFile.h"

namespace {

constexpr const char* FallbackOutputName = "voronoi.shp";

// The table takes the output's name with its extension replaced, the extension
// being the one shapelib replaces for the .shp and .shx: a '.' within the last
// path component. A '.' in a folder name ("run.2/edges") marks no extension, so
// such a name falls back like one without any '.', and the table never lands
// apart from its shapefile. So does a file part whose only '.' is its first
// character ("sub/.shp"): shapelib would write files named by their extensions
// alone. Returns the name the output goes under.
std::string SettledName(const std::string& outputName) {
  const std::string stem = LayerStem(outputName);
  if (stem.size() == outputName.size() || stem.back() == '/' || stem.back() == '\\') {
    Report(Message::OutputNameFallback);
    return FallbackOutputName;
  }
  return outputName;
}

}  // namespace

ShapefileSet::~ShapefileSet() { Close(); }

bool ShapefileSet::Prepare(const PointSource& source, const std::string& inputName, const std::string& clipName,
                           const std::string& requestedName, int shapeType, const std::vector<std::string>& copied,
                           const char* codePage) {
  const std::string outputName = SettledName(requestedName);
  outputStem = LayerStem(outputName);
  if (!IsOutputClear(inputName, clipName, outputStem)) return false;
  for (const std::string& extension : copied) {
    std::optional<std::string> text;
    if (!source.Sidecar(extension, text)) return false;
    if (!text) continue;
    copiedExtensions.push_back(extension);
    copiedTexts.push_back(std::move(*text));
  }
  if (!staged.Reserve(outputStem)) {
    ThrowIfOutOfMemory();
    Report(Message::UnableToOpen, outputName);
    return false;
  }
  const std::string& stem = staged.StagedName();
  shapes = CreateShapes((stem + ".shp").c_str(), shapeType);
  if (shapes == nullptr) {
    ThrowIfOutOfMemory();
    Report(Message::UnableToOpen, outputName);
    return false;
  }
  WatchWrites(shapes->fpSHP, &shapesRefused);
  WatchWrites(shapes->fpSHX, &shapesRefused);
  table = CreateTable((stem + ".dbf").c_str(), codePage);
  if (table == nullptr) {
    ThrowIfOutOfMemory();
    Report(Message::CantCreateTable);
    return false;
  }
  WatchWrites(table->fp, &tableRefused);
  // After the table: creating one removes the code page file of its name.
  for (size_t k = 0; k < copiedExtensions.size(); ++k) {
    if (!WriteSidecar(stem + copiedExtensions[k], copiedTexts[k])) {
      Report(Message::UnableToOpen, outputStem + copiedExtensions[k]);
      return false;
    }
  }
  return true;
}

void ShapefileSet::Close() {
  if (shapes != nullptr) SHPClose(shapes);
  if (table != nullptr) DBFClose(table);
  shapes = nullptr;
  table = nullptr;
}

bool ShapefileSet::Complete() {
  Close();
  if (shapesRefused) {
    Report(Message::CantWriteShape);
    return false;
  }
  if (tableRefused) {
    Report(Message::CantWriteTable);
    return false;
  }
  return staged.PutInPlace(WrittenExtensions(copiedExtensions), StaleSidecars(outputStem, copiedExtensions),
                           Message::UnableToOpen, outputStem + ".shp");
}
