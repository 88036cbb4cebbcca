// ComputeDiagram: the sweep, with the bar following it.
#include "ComputeDiagram.h"

#include "Messages.h"
#include "RunProgress.h"
#include "VoronoiSweep.h"

// Runs one sweep over the points into the sink while a background loop follows it, then passes on
// how many sites were merged.
bool ComputeDiagram(DiagramSink& diagram, const PointSet& points, int32_t* mergedSites) {
  VoronoiSweep sweep;
  const ClipRect& clip = points.clip;
  const auto count = static_cast<int32_t>(points.xs.size());
  ShowProgress(Phase::Computing, 0);
  bool generated = false;
  {
    // The inner block destroys this loop, joining its thread, before any later message or the full
    // bar, and while the sweep still exists.
    const std::unique_ptr<BackgroundLoop> follow = FollowSweep(sweep, count);
    generated = sweep.Generate(points.xs.data(), points.ys.data(), count, clip.minX, clip.maxX, clip.minY, clip.maxY,
                               diagram);
  }
  if (!generated) {
    Report(Message::OutOfMemory);
    return false;
  }
  ShowProgress(Phase::Computing, 1);
  if (sweep.MergedSiteCount() > 0) Report(Message::MergedPoints, sweep.MergedSiteCount());
  if (mergedSites != nullptr) *mergedSites = sweep.MergedSiteCount();
  return true;
}
