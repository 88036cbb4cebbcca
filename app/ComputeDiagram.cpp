// ComputeDiagram: the sweep, with the bar following it.
#include "ComputeDiagram.h"

#include "Messages.h"
#include "RunProgress.h"

bool ComputeDiagram(VoronoiSweep& diagram, const PointSet& points) {
  const ClipRect& clip = points.clip;
  const auto count = static_cast<int32_t>(points.xs.size());
  ShowProgress(Phase::Computing, 0);
  bool generated = false;
  {
    const std::unique_ptr<BackgroundLoop> follow = FollowSweep(diagram, count);
    generated = diagram.Generate(points.xs.data(), points.ys.data(), count, clip.minX, clip.maxX, clip.minY, clip.maxY);
  }
  if (!generated) {
    Report(Message::OutOfMemory);
    return false;
  }
  ShowProgress(Phase::Computing, 1);
  if (diagram.MergedSiteCount() > 0) Report(Message::MergedPoints, diagram.MergedSiteCount());
  return true;
}
