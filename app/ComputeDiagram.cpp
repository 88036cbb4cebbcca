// ComputeDiagram: the sweep between two ticks of the bar.
#include "ComputeDiagram.h"

#include "Messages.h"
#include "RunProgress.h"

bool ComputeDiagram(VoronoiSweep& diagram, const PointSet& points) {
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
