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

void ShapefileSet::Prepare(const PointSource& source, const std::string& inputName, const std::string& clipName,
                           const std::string& requestedName, int shapeType, const std::vector<std::string>& copied,
                           const char* codePage) {
  const std::string outputName = SettledName(requestedName);
  outputStem = LayerStem(outputName);
  CheckOutputClear(inputName, clipName, outputStem);
  for (const std::string& extension : copied) {
    std::optional<std::string> text = source.Sidecar(extension);
    if (!text) continue;
    copiedExtensions.push_back(extension);
    copiedTexts.push_back(std::move(*text));
  }
  if (!staged.Reserve(outputStem)) FailAfterShapelib(Message::UnableToOpen, outputName);
  const std::string& stem = staged.StagedName();
  shapes = CreateShapes((stem + ".shp").c_str(), shapeType);
  if (shapes == nullptr) FailAfterShapelib(Message::UnableToOpen, outputName);
  WatchWrites(shapes->fpSHP, &shapesRefused);
  WatchWrites(shapes->fpSHX, &shapesRefused);
  table = CreateTable((stem + ".dbf").c_str(), codePage);
  if (table == nullptr) FailAfterShapelib(Message::CantCreateTable);
  WatchWrites(table->fp, &tableRefused);
  // After the table: creating one removes the code page file of its name.
  for (size_t k = 0; k < copiedExtensions.size(); ++k) {
    if (!WriteSidecar(stem + copiedExtensions[k], copiedTexts[k])) {
      Fail(Message::UnableToOpen, outputStem + copiedExtensions[k]);
    }
  }
}

void ShapefileSet::Close() {
  if (shapes != nullptr) SHPClose(shapes);
  if (table != nullptr) DBFClose(table);
  shapes = nullptr;
  table = nullptr;
}

void ShapefileSet::Complete() {
  Close();
  if (shapesRefused) Fail(Message::CantWriteShape);
  if (tableRefused) Fail(Message::CantWriteTable);
  staged.PutInPlace(WrittenExtensions(copiedExtensions), StaleSidecars(outputStem, copiedExtensions),
                           Message::UnableToOpen, outputStem + ".shp");
}
