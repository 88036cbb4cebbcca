// EdgeOutput: the output set's fields, then one shape and record per edge.
#include "EdgeOutput.h"

#include <system_error>

#include "EdgeWalk.h"
#include "OwnedEdges.h"
#include "Messages.h"
#include "ShapeFileHooks.h"

void EdgeOutput::Open(const PointSource& source, const PointSet&, bool) {
  if (options.spatialIndex) Report(Message::NoSpatialIndex, "ESRI Shapefile");
  output.Prepare(source, options.inputName, options.clipName, options.outputName, SHPT_ARC, {".prj"});
  file.emplace(output.Shapes(), output.Table(), options.withSiteRecords);
  if (!file->AddFields()) Fail(Message::CantAddField);
}

std::unique_ptr<BackgroundLoop> EdgeOutput::WriteAhead(bool masked) {
  if (masked || options.withSiteRecords) return nullptr;
  try {
    return std::make_unique<BackgroundLoop>([this] {
      file->WriteAhead(diagram.EdgesSoFar());
    });
  } catch (const std::system_error&) {
    return nullptr;
  }
}

void EdgeOutput::Write(const PointSet& points, ClipMask* mask) {
  const auto writeEdge = [&](int32_t index, const double xs[2], const double ys[2], int32_t left,
                             int32_t right) {
    ForgetEarlierFailures();
    if (!file->WriteShape(xs, ys)) FailAfterShapelib(Message::CantWriteShape);
    // The record goes in whole, so its one failure, the record before not written
    // out, is reported as its first field's.
    if (!file->WriteRecord(index, left, right)) Fail(Message::CantWriteId);
  };
  if (ownedEdges != nullptr) {
    WalkEdges(*ownedEdges, points, options.debugMode, options.withSiteRecords, mask, writeEdge);
  } else {
    WalkEdges(diagram, points, options.debugMode, options.withSiteRecords, mask, writeEdge);
  }
  file->Finish();
  output.Complete();
}
