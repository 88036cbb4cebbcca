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
#include "Messages.h"
#include "Options.h"
#include "PointIntake.h"
#include "PointSet.h"
#include "SidecarFile.h"
#include "ToolTexts.h"
#include "VoronoiSweep.h"

namespace {

bool Generate(VoronoiSweep& diagram, const PointSet& points) {
  const ClipRect& clip = points.clip;
  if (!diagram.Generate(points.xs.data(), points.ys.data(), static_cast<int32_t>(points.xs.size()),
                        clip.minX, clip.maxX, clip.minY, clip.maxY)) {
    Report(Message::OutOfMemory);
    return false;
  }
  if (diagram.MergedSiteCount() > 0) Report(Message::MergedPoints, diagram.MergedSiteCount());
  return true;
}

// The mask's bounds become the rectangle the generator clips to; a mask whose
// projection differs from the input's is most likely in other units.
bool ReadMask(const Options& options, ClipMask& mask, PointSet& points) {
  if (!mask.Read(options.clipName)) return false;
  std::optional<std::string> inputSystem, maskSystem;
  if (!ReadSidecar(options.inputName, ".prj", inputSystem) || !ReadSidecar(options.clipName, ".prj", maskSystem)) {
    return false;
  }
  if (inputSystem && maskSystem && *inputSystem != *maskSystem) Report(Message::MaskInOtherSystem, options.clipName);
  return UseClipRectangle(points, mask.MinX(), mask.MinY(), mask.MaxX(), mask.MaxY());
}

bool RunWith(const Options& options) {
  PointSet points;
  if (!ReadPoints(options, points)) return false;
  std::unique_ptr<ClipMask> mask;
  if (!options.clipName.empty()) {
    mask = std::make_unique<ClipMask>();
    if (!ReadMask(options, *mask, points)) return false;
  }
  if (options.cells) {
    CellOutput output(options);
    VoronoiSweep diagram(DiagramParts::CellSides);
    return output.Open(points) && Generate(diagram, points) && output.Write(diagram, points, mask.get());
  }
  EdgeOutput output(options);
  VoronoiSweep diagram(options.withSiteRecords ? DiagramParts::Edges : DiagramParts::EdgeLines);
  return output.Open() && Generate(diagram, points) && output.Write(diagram, points, mask.get());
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
