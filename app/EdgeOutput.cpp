// EdgeOutput: the output set's fields, then one shape and record per edge.
#include "EdgeOutput.h"

#include <system_error>

#include "EdgeWalk.h"
#include "Messages.h"
#include "ShapeFileHooks.h"

EdgeOutput::EdgeOutput(const Options& options)
    : options(options), records(options.withSiteRecords) {}

bool EdgeOutput::Open() {
  if (!output.Prepare(options.inputName, options.clipName, options.outputName, SHPT_ARC, {".prj"})) return false;
  if (!records.AddFields(output.Table())) {
    Report(Message::CantAddField);
    return false;
  }
  return true;
}

std::unique_ptr<BackgroundLoop> EdgeOutput::WriteAhead(const EdgeSink& diagram, bool masked) {
  if (masked || options.withSiteRecords) return nullptr;
  try {
    return std::make_unique<BackgroundLoop>([this, &diagram] {
      records.WriteAhead(output.Shapes(), output.Table(), diagram.EdgesSoFar());
    });
  } catch (const std::system_error&) {
    return nullptr;
  }
}

bool EdgeOutput::Write(EdgeSink& diagram, const PointSet& points, ClipMask* mask) {
  const auto writeEdge = [&](int32_t index, const double xs[2], const double ys[2], int32_t left,
                             int32_t right) {
    ForgetEarlierFailures();
    if (!records.WriteShape(output.Shapes(), xs, ys)) {
      ThrowIfOutOfMemory();
      Report(Message::CantWriteShape);
      return false;
    }
    // The record goes in whole, so its one failure, the record before not written
    // out, is reported as its first field's.
    if (!records.WriteRecord(output.Table(), index, left, right)) {
      Report(Message::CantWriteId);
      return false;
    }
    return true;
  };
  if (!WalkEdges(diagram, points, options.debugMode, options.withSiteRecords, mask, writeEdge)) return false;
  records.Finish(output.Shapes(), output.Table());
  return output.Complete();
}
