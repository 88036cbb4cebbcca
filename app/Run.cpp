// Run: switches -> options -> point set -> diagram -> writer.
#include "Run.h"

#include <new>

#include "CmdLine.h"
#include "EdgeOutput.h"
#include "GdalEdgeOutput.h"
#include "Messages.h"
#include "Options.h"
#include "PointIntake.h"
#include "PointSet.h"
#include "RunProgress.h"
#include "ToolTexts.h"
#include "VoronoiSweep.h"

namespace {

// The output is created and checked before the diagram is computed.
template <typename Output>
bool WriteDiagram(const Options& options, const PointSet& points) {
  Output output(options);
  if (!output.Open()) return false;
  VoronoiSweep diagram;
  const ClipRect& clip = points.clip;
  ShowProgress(Phase::Computing, 0);
  if (!diagram.Generate(points.xs.data(), points.ys.data(), static_cast<int32_t>(points.xs.size()),
                        clip.minX, clip.maxX, clip.minY, clip.maxY)) {
    Report(Message::OutOfMemory);
    return false;
  }
  ShowProgress(Phase::Computing, 1);
  if (diagram.MergedSiteCount() > 0) Report(Message::MergedPoints, diagram.MergedSiteCount());
  if (!output.Write(diagram, points)) return false;
  ShowProgress(Phase::Writing, 1);
  return true;
}

bool RunWith(const Options& options) {
  const RunProgress progress(options.showProgress);
  PointSet points;
  if (!ReadPoints(options, points)) return false;
  if (IsGdalOutput(options)) return WriteDiagram<GdalEdgeOutput>(options, points);
  if (options.spatialIndex) Report(Message::NoSpatialIndex, "ESRI Shapefile");
  return WriteDiagram<EdgeOutput>(options, points);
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
