// EdgeOutput: the output set's fields, then one shape and record per edge.
#include "EdgeOutput.h"

#include <algorithm>
#include <array>
#include <vector>

#include "ClipMask.h"
#include "Console.h"
#include "Messages.h"
#include "ShapeFileHooks.h"
#include "VoronoiSweep.h"

EdgeOutput::EdgeOutput(const Options& options)
    : options(options), records(options.withSiteRecords) {}

bool EdgeOutput::Open() {
  if (!output.Prepare(options.inputName, options.outputName, SHPT_ARC, {".prj"})) return false;
  if (!records.AddFields(output.Table())) {
    Report(Message::CantAddField);
    return false;
  }
  return true;
}

bool EdgeOutput::WriteEdge(const double xs[2], const double ys[2], int32_t leftRecord,
                           int32_t rightRecord) {
  ForgetEarlierFailures();
  if (!records.WriteShape(output.Shapes(), xs, ys)) {
    ThrowIfOutOfMemory();
    Report(Message::CantWriteShape);
    return false;
  }
  // The record goes in whole, so its one failure, the record before not written
  // out, is reported as its first field's.
  if (!records.WriteRecord(output.Table(), index, leftRecord, rightRecord)) {
    Report(Message::CantWriteId);
    return false;
  }
  ++index;
  if (options.debugMode) {
    DebugPrint("GOT Line (%12.3f, %12.3f) \t--> (%12.3f, %12.3f)\n", xs[0], ys[0], xs[1], ys[1]);
  }
  return true;
}

bool EdgeOutput::Write(VoronoiSweep& diagram, const PointSet& points, ClipMask* mask) {
  diagram.ResetIterator();
  if (options.debugMode) OutputLine("\n-------------------------------");
  // Where no record was skipped a point's index is its record: no lookup far
  // apart in a large array per edge.
  const bool recordsAreIndices =
      !points.records.empty() && points.records.back() == static_cast<int32_t>(points.records.size()) - 1;
  Edge edge;
  std::vector<std::array<double, 4>> pieces;
  while (diagram.NextEdge(edge)) {
    const double xs[2] = {points.frame.FromFrameX(edge.x1), points.frame.FromFrameX(edge.x2)};
    const double ys[2] = {points.frame.FromFrameY(edge.y1), points.frame.FromFrameY(edge.y2)};
    int32_t left = 0, right = 0;
    if (options.withSiteRecords) {
      left = recordsAreIndices ? edge.left : points.records[static_cast<size_t>(edge.left)];
      right = recordsAreIndices ? edge.right : points.records[static_cast<size_t>(edge.right)];
    }
    const ClipMask::Place place = mask == nullptr ? ClipMask::Place::Inside
                                                  : mask->Locate(std::min(xs[0], xs[1]), std::min(ys[0], ys[1]),
                                                                 std::max(xs[0], xs[1]), std::max(ys[0], ys[1]));
    if (mask != nullptr && xs[0] == xs[1] && ys[0] == ys[1]) continue;  // no piece of a mask
    if (place == ClipMask::Place::Inside) {
      if (!WriteEdge(xs, ys, left, right)) return false;
      continue;
    }
    if (place == ClipMask::Place::Outside) continue;
    mask->CutSegment(xs, ys, pieces);
    for (const auto& piece : pieces) {
      const double pieceXs[2] = {piece[0], piece[2]};
      const double pieceYs[2] = {piece[1], piece[3]};
      if (!WriteEdge(pieceXs, pieceYs, left, right)) return false;
    }
  }
  records.Finish(output.Shapes(), output.Table());
  return output.Complete();
}
