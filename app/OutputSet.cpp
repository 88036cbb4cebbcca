// OutputSet: names, checks, temporary files and their placement.
#include "OutputSet.h"

#include "FileSet.h"
#include "Messages.h"
#include "OutputGuard.h"
#include "ProjectionFile.h"
#include "ShapeFileHooks.h"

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

bool OutputSet::Prepare(const std::string& inputName, const std::string& requestedName,
                        int shapeType) {
  const std::string outputName = SettledName(requestedName);
  outputStem = LayerStem(outputName);
  if (!IsOutputClear(inputName, outputStem)) return false;
  if (!ReadProjection(inputName, projection)) return false;
  if (!staged.Reserve(outputStem, WrittenExtensions(projection.has_value()))) {
    ThrowIfOutOfMemory();
    Report(Message::UnableToOpen, outputName);
    return false;
  }
  const std::string& stem = staged.TemporaryStem();
  if (!files.CreateShapes(stem + ".shp", shapeType)) {
    ThrowIfOutOfMemory();
    Report(Message::UnableToOpen, outputName);
    return false;
  }
  if (projection && !WriteProjection(stem + ".prj", *projection)) {
    Report(Message::UnableToOpen, outputStem + ".prj");
    return false;
  }
  if (!files.CreateTable(stem + ".dbf")) {
    ThrowIfOutOfMemory();
    Report(Message::CantCreateTable);
    return false;
  }
  return true;
}

bool OutputSet::Complete() {
  switch (files.Close()) {
    case OutputFiles::Outcome::ShapesRefused:
      Report(Message::CantWriteShape);
      return false;
    case OutputFiles::Outcome::TableRefused:
      Report(Message::CantWriteTable);
      return false;
    case OutputFiles::Outcome::Written:
      break;
  }
  const std::string failed = staged.PutInPlace(StaleSidecars(outputStem, projection.has_value()));
  if (!failed.empty()) {
    Report(Message::UnableToOpen, failed);
    return false;
  }
  return true;
}
