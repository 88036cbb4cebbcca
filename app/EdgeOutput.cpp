// EdgeOutput: the output set's fields, then one shape and record per edge.
#include "EdgeOutput.h"

#include "Console.h"
#include "Messages.h"
#include "RunProgress.h"
#include "ShapeFileHooks.h"
#include "VoronoiSweep.h"

EdgeOutput::EdgeOutput(const Options& options)
    : options(options), records(options.withSiteRecords) {}

bool EdgeOutput::Open() {
  if (!output.Prepare(options.inputName, options.outputName, SHPT_ARC)) return false;
  if (!records.AddFields(output.Table())) {
    Report(Message::CantAddField);
    return false;
  }
  return true;
}

bool EdgeOutput::Write(VoronoiSweep& diagram, const PointSet& points) {
  diagram.ResetIterator();
  if (options.debugMode) OutputLine("\n-------------------------------");
  // A diagram of n sites has fewer than 3n edges; only the progress needs this.
  const double edgeBound = 3.0 * static_cast<double>(points.xs.size());
  int32_t index = 0;
  Edge edge;
  while (diagram.NextEdge(edge)) {
    const double xs[2] = {points.frame.FromFrameX(edge.x1), points.frame.FromFrameX(edge.x2)};
    const double ys[2] = {points.frame.FromFrameY(edge.y1), points.frame.FromFrameY(edge.y2)};
    ForgetEarlierFailures();
    if (!records.WriteShape(output.Shapes(), xs, ys)) {
      ThrowIfOutOfMemory();
      Report(Message::CantWriteShape);
      return false;
    }
    // The record goes in whole, so its one failure, the record before not written
    // out, is reported as its first field's.
    if (!records.WriteRecord(output.Table(), index, points.records[edge.left],
                             points.records[edge.right])) {
      Report(Message::CantWriteId);
      return false;
    }
    ++index;
    if (options.debugMode) {
      DebugPrint("GOT Line (%12.3f, %12.3f) \t--> (%12.3f, %12.3f)\n", xs[0], ys[0], xs[1], ys[1]);
    }
    ShowProgress(Phase::Writing, index / edgeBound);
  }
  return output.Complete();
}
