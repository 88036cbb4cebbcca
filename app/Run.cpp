// Run: switches -> options -> point set -> diagram -> writer.
#include "Run.h"

#include <new>

#include "CellOutput.h"
#include "CmdLine.h"
#include "EdgeOutput.h"
#include "Messages.h"
#include "Options.h"
#include "PointIntake.h"
#include "PointSet.h"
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

bool RunWith(const Options& options) {
  PointSet points;
  if (!ReadPoints(options, points)) return false;
  if (options.cells) {
    CellOutput output(options);
    VoronoiSweep diagram(DiagramParts::CellSides);
    return output.Open(points) && Generate(diagram, points) && output.Write(diagram, points);
  }
  EdgeOutput output(options);
  VoronoiSweep diagram;
  return output.Open() && Generate(diagram, points) && output.Write(diagram, points);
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
  }
}
