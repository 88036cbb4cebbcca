// EdgeOutput: output names and checks, generator run, output files and their
// placement.
#include "EdgeOutput.h"

#include "Console.h"
#include "EdgeRecords.h"
#include "FileSet.h"
#include "OutputGuard.h"
#include "ProjectionFile.h"
#include "ShapeFileHooks.h"
#include "VoronoiSweep.h"

namespace {

constexpr const char* FallbackOutputName = "voronoi.shp";

// The table takes the output's name with its extension replaced, the extension
// being the one shapelib replaces for the .shp and .shx: a '.' within the last
// path component. A '.' in a folder name ("run.2/edges") marks no extension, so
// such a name falls back like one without any '.', and the table never lands
// apart from its shapefile. So does a file part whose only '.' is its first
// character ("sub/.shp"): shapelib would write files named by their extensions
// alone.
void SettleNames(RunValues& run) {
  std::string stem = LayerStem(run.outputName);
  if (stem.size() == run.outputName.size() || stem.back() == '/' || stem.back() == '\\') {
    ErrorLine("Output File has wrong format! Will use 'voronoi.shp' instead!");
    run.outputName = FallbackOutputName;
    stem = LayerStem(run.outputName);
  }
  run.outputStem = stem;
}

// Everything that can refuse the output before the diagram is computed: the
// names, the input's projection and a folder that takes the temporary files.
bool PrepareOutputSet(RunValues& run) {
  SettleNames(run);
  if (!IsOutputClear(run.inputName, run.outputStem)) return false;
  if (!ReadProjection(run.inputName, run.projection)) return false;
  if (!run.staged.Reserve(run.outputStem, WrittenExtensions(run.projection.has_value()))) {
    ThrowIfOutOfMemory();
    ErrorLine("Unable to open: ", run.outputName);
    return false;
  }
  const std::string& stem = run.staged.TemporaryStem();
  if (!run.output.CreateShapes(stem + ".shp", SHPT_ARC)) {
    ThrowIfOutOfMemory();
    ErrorLine("Unable to open: ", run.outputName);
    return false;
  }
  if (run.projection && !WriteProjection(stem + ".prj", *run.projection)) {
    const std::string projectionName = run.outputStem + ".prj";
    ErrorLine("Unable to open: ", projectionName);
    return false;
  }
  if (!run.output.CreateTable(stem + ".dbf")) {
    ThrowIfOutOfMemory();
    ErrorLine("Can't create DBF-File!");
    return false;
  }
  if (!EdgeRecords::AddFields(run.output.Table())) {
    ErrorLine("Can't add field to DBF-File!");
    return false;
  }
  return true;
}

// Writes one segment, already mapped back to input coordinates, as shape and
// record `recordIndex`.
bool WriteSegment(RunValues& run, EdgeRecords& records, const double xs[2], const double ys[2]) {
  ForgetEarlierFailures();
  if (!records.WriteShape(run.output.Shapes(), xs, ys)) {
    ThrowIfOutOfMemory();
    ErrorLine("Couldn't write shape to output file!");
    return false;
  }
  // The record goes in whole, so its one failure, the record before not written
  // out, is reported as its first field's.
  if (!records.WriteRecord(run.output.Table(), run.recordIndex)) {
    ErrorLine("Couldn't write ID to DBF!");
    return false;
  }
  return true;
}

// Closes the files, every byte checked, and puts the set in place.
bool CompleteOutputSet(RunValues& run) {
  switch (run.output.Close()) {
    case OutputFiles::Outcome::ShapesRefused:
      ErrorLine("Couldn't write shape to output file!");
      return false;
    case OutputFiles::Outcome::TableRefused:
      ErrorLine("Couldn't write DBF-File!");
      return false;
    case OutputFiles::Outcome::Written:
      break;
  }
  const std::string failed =
      run.staged.PutInPlace(StaleSidecars(run.outputStem, run.projection.has_value()));
  if (!failed.empty()) {
    ErrorLine("Unable to open: ", failed);
    return false;
  }
  return true;
}

}  // namespace

bool WriteEdges(VoronoiSweep& generator, RunValues& run) {
  if (!PrepareOutputSet(run)) return false;
  if (!generator.Generate(run.pointXs, run.pointYs, run.pointCount, run.clip.minX,
                          run.clip.maxX, run.clip.minY, run.clip.maxY)) {
    ErrorLine("Fatal error! Out of memory!");
    return false;
  }
  if (generator.MergedSiteCount() > 0) {
    ErrorLine("Merged ", generator.MergedSiteCount(), " coincident points.");
  }
  generator.ResetIterator();
  if (run.debugMode) OutputLine("\n-------------------------------");

  EdgeRecords records;
  run.recordIndex = 0;
  Edge edge;
  while (generator.NextEdge(edge)) {
    const double xs[2] = {run.frame.FromFrameX(edge.x1), run.frame.FromFrameX(edge.x2)};
    const double ys[2] = {run.frame.FromFrameY(edge.y1), run.frame.FromFrameY(edge.y2)};
    if (!WriteSegment(run, records, xs, ys)) return false;
    ++run.recordIndex;
    if (run.debugMode) {
      DebugPrint("GOT Line (%12.3f, %12.3f) \t--> (%12.3f, %12.3f)\n", xs[0], ys[0], xs[1],
                 ys[1]);
    }
  }
  return CompleteOutputSet(run);
}
