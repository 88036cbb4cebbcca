// Run: switches -> options -> point set -> diagram -> writer.
#include "Run.h"

#include <memory>
#include <new>
#include <optional>
#include <string>

#include "CellOutput.h"
#include "ClipMask.h"
#include "CmdLine.h"
#include "EdgeOutput.h"
#include "GdalCellOutput.h"
#include "GdalEdgeOutput.h"
#include "GdalRunLayer.h"
#include "MaskSystem.h"
#include "Messages.h"
#include "Options.h"
#include "PointIntake.h"
#include "PointPlacement.h"
#include "PointSet.h"
#include "RunProgress.h"
#include "ToolTexts.h"
#include "VoronoiSweep.h"

namespace {

bool Generate(VoronoiSweep& diagram, const PointSet& points) {
  const ClipRect& clip = points.clip;
  ShowProgress(Phase::Computing, 0);
  if (!diagram.Generate(points.xs.data(), points.ys.data(), static_cast<int32_t>(points.xs.size()),
                        clip.minX, clip.maxX, clip.minY, clip.maxY)) {
    Report(Message::OutOfMemory);
    return false;
  }
  ShowProgress(Phase::Computing, 1);
  if (diagram.MergedSiteCount() > 0) Report(Message::MergedPoints, diagram.MergedSiteCount());
  return true;
}

// The mask's bounds become the rectangle the generator clips to; a mask in
// another coordinate system than the input is most likely in other units.
bool ReadMask(const Options& options, ClipMask& mask, PointSet& points) {
  if (!mask.Read(options.clipName)) return false;
  bool otherSystem = false;
  if (!IsMaskInOtherSystem(options.inputName, options.clipName, otherSystem)) return false;
  if (otherSystem) Report(Message::MaskInOtherSystem, options.clipName);
  return UseClipRectangle(points, mask.MinX(), mask.MinY(), mask.MaxX(), mask.MaxY());
}

// A shapefile's parts that depend on the edges' numbers alone go out on another
// core while the sweep runs.
bool GenerateFor(EdgeOutput& output, VoronoiSweep& diagram, const PointSet& points, const ClipMask* mask) {
  const std::unique_ptr<BackgroundLoop> ahead = output.WriteAhead(diagram, mask != nullptr);
  return Generate(diagram, points);
}

bool GenerateFor(GdalEdgeOutput&, VoronoiSweep& diagram, const PointSet& points, const ClipMask*) {
  return Generate(diagram, points);
}

// The output is created and checked before the diagram is computed.
template <typename Output>
bool WriteEdges(const Options& options, const PointSet& points, ClipMask* mask) {
  Output output(options);
  // Only the table's site fields need each edge's sites.
  VoronoiSweep diagram(options.withSiteRecords ? DiagramParts::Edges : DiagramParts::EdgeLines);
  if (!output.Open() || !GenerateFor(output, diagram, points, mask) || !output.Write(diagram, points, mask)) {
    return false;
  }
  ShowProgress(Phase::Writing, 1);
  return true;
}

// The output is opened and checked before the diagram is computed.
template <typename Output>
bool WriteCells(Output& output, const PointSet& points, ClipMask* mask) {
  VoronoiSweep diagram(DiagramParts::CellSides);
  if (!Generate(diagram, points) || !output.Write(diagram, points, mask)) return false;
  ShowProgress(Phase::Writing, 1);
  return true;
}

bool RunWith(const Options& options) {
  const RunProgress progress(options.showProgress);
  PointSet points;
  if (!ReadPoints(options, points)) return false;
  std::unique_ptr<ClipMask> mask;
  if (!options.clipName.empty()) {
    mask = std::make_unique<ClipMask>();
    if (!ReadMask(options, *mask, points)) return false;
  }
  if (options.cells && IsGdalOutput(options)) {
    GdalCellOutput output(options);
    return output.Open(points, mask != nullptr) && WriteCells(output, points, mask.get());
  }
  if (options.cells) {
    CellOutput output(options);
    return output.Open(points) && WriteCells(output, points, mask.get());
  }
  if (IsGdalOutput(options)) return WriteEdges<GdalEdgeOutput>(options, points, mask.get());
  if (options.spatialIndex) Report(Message::NoSpatialIndex, "ESRI Shapefile");
  return WriteEdges<EdgeOutput>(options, points, mask.get());
}

}  // namespace

int RunTool(int argc, const char* const argv[]) {
  try {
    CmdLine switches;
    if (switches.Parse(argc, argv) < 1) {
      WriteUsage();
      return 1;
    }
    // Asked for before anything else, so that help is had with any other switch.
    if (AsksForHelp(switches)) {
      WriteHelp();
      return 0;
    }
    const std::optional<Options> options = ReadOptions(switches);
    return options && RunWith(*options) ? 0 : 1;
  } catch (const std::bad_alloc&) {
    Report(Message::OutOfMemory);
    return 1;
  } catch (const MaskCutFailed&) {
    Report(Message::CantCut);
    return 1;
  }
}
