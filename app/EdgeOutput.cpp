// EdgeOutput: generator run, output names, output shapefile and table.
#include "EdgeOutput.h"

#include "Console.h"
#include "FileSet.h"
#include "ProjectionFile.h"
#include "ShapeFileHooks.h"
#include "VoronoiSweep.h"

namespace {

constexpr const char* FallbackOutputName = "voronoi.shp";

// The table takes the output's name with its extension replaced, the extension
// being the one shapelib replaces for the .shp and .shx: a '.' within the last
// path component. A '.' in a folder name ("run.2/edges") marks no extension, so
// such a name falls back like one without any '.', and the table never lands
// apart from its shapefile.
void SettleNames(RunValues& run) {
  std::string stem = LayerStem(run.outputName);
  if (stem.size() == run.outputName.size()) {
    ErrorLine("Output File has wrong format! Will use 'voronoi.shp' instead!");
    run.outputName = FallbackOutputName;
    stem = LayerStem(run.outputName);
  }
  run.tableName = stem + ".dbf";
}

// True when a file the output set would replace is a file of the input set.
bool WouldReplaceInput(const RunValues& run) {
  const std::string inputStem = LayerStem(run.inputName);
  const std::string outputStem = LayerStem(run.outputName);
  const std::string outputs[] = {outputStem + ".shp", outputStem + ".shx", run.tableName};
  // shapelib opens the upper-case names when the lower-case ones are missing.
  for (const char* extension : {".shp", ".SHP", ".shx", ".SHX", ".dbf", ".DBF"}) {
    const std::string input = inputStem + extension;
    for (const std::string& output : outputs) {
      if (IsSameFile(input, output)) return true;
    }
  }
  return false;
}

bool CreateOutputSet(RunValues& run) {
  run.outputShapes = CreateShapes(run.outputName.c_str(), SHPT_ARC);
  if (run.outputShapes == nullptr) {
    ErrorLine("Unable to open: ", run.outputName);
    return false;
  }
  if (!CarryProjection(run.inputName, run.outputName)) return false;
  run.table = CreateTable(run.tableName.c_str());
  if (run.table == nullptr) {
    ErrorLine("Can't create DBF-File!");
    return false;
  }
  if (DBFAddField(run.table, "ID", FTInteger, 10, 0) < 0 ||
      DBFAddField(run.table, "COMMENT", FTString, 64, 0) < 0) {
    ErrorLine("Can't add field to DBF-File!");
    return false;
  }
  return true;
}

// Writes one segment, already mapped back to input coordinates, as shape and
// record `recordIndex`.
bool WriteSegment(RunValues& run, const double xs[2], const double ys[2]) {
  SHPObject* shape = SHPCreateSimpleObject(SHPT_ARC, 2, xs, ys, nullptr);
  if (shape == nullptr) {
    ErrorLine("Fatal error! Can't create object!");
    return false;
  }
  SHPComputeExtents(shape);
  bool written = false;
  if (SHPWriteObject(run.outputShapes, -1, shape) < 0) {
    ErrorLine("Couldn't write shape to output file!");
  } else if (!DBFWriteIntegerAttribute(run.table, run.recordIndex, 0, run.recordIndex)) {
    ErrorLine("Couldn't write ID to DBF!");
  } else if (!DBFWriteStringAttribute(run.table, run.recordIndex, 1, "No Comment")) {
    ErrorLine("Couldn't write COMMENT to DBF!");
  } else {
    written = true;
  }
  SHPDestroyObject(shape);
  return written;
}

}  // namespace

bool WriteEdges(VoronoiSweep& generator, RunValues& run) {
  if (!generator.Generate(run.pointXs, run.pointYs, run.pointCount, run.clip.minX,
                          run.clip.maxX, run.clip.minY, run.clip.maxY, 0.0f)) {
    ErrorLine("Fatal error! Out of memory!");
    return false;
  }
  if (generator.MergedSiteCount() > 0) {
    ErrorLine("Merged ", generator.MergedSiteCount(), " coincident points.");
  }
  generator.ResetIterator();
  if (run.debugMode) OutputLine("\n-------------------------------");

  SettleNames(run);
  if (WouldReplaceInput(run)) {
    ErrorLine("Output would overwrite the input! Can't proceed!");
    return false;
  }
  if (!CreateOutputSet(run)) return false;

  run.recordIndex = 0;
  float x1, y1, x2, y2;
  while (generator.NextSegment(x1, y1, x2, y2)) {
    const double xs[2] = {run.frame.FromFrameX(x1), run.frame.FromFrameX(x2)};
    const double ys[2] = {run.frame.FromFrameY(y1), run.frame.FromFrameY(y2)};
    if (!WriteSegment(run, xs, ys)) return false;
    ++run.recordIndex;
    if (run.debugMode) {
      DebugPrint("GOT Line (%12.3f, %12.3f) \t--> (%12.3f, %12.3f)\n", xs[0], ys[0], xs[1],
                 ys[1]);
    }
  }
  return true;
}
