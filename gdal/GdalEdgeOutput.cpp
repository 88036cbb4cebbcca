// GdalEdgeOutput: the edge layer's fields, then one feature per edge.
#include "GdalEdgeOutput.h"

#include "EdgeWalk.h"
#include "GdalRunLayer.h"

namespace {

enum Field { Id, Comment, LeftFid, RightFid };

}  // namespace

bool GdalEdgeOutput::Open() {
  std::vector<FieldDefinition> fields = {{"ID", OFTInteger, 10, 0}, {"COMMENT", OFTString, 64, 0}};
  if (options.withSiteRecords) {
    fields.push_back({"LEFT_FID", OFTInteger, 10, 0});
    fields.push_back({"RIGHT_FID", OFTInteger, 10, 0});
  }
  if (!OpenRunLayer(options, wkbLineString, std::move(fields), nullptr, output)) return false;
  // Set once: a value stays with every feature written after it.
  output.SetText(Comment, "No Comment");
  return true;
}

bool GdalEdgeOutput::Write(EdgeSink& diagram, const PointSet& points, ClipMask* mask) {
  const auto writeEdge = [&](int32_t index, const double xs[2], const double ys[2], int32_t left,
                             int32_t right) {
    output.SetInteger(Id, index);
    if (options.withSiteRecords) {
      output.SetInteger(LeftFid, left);
      output.SetInteger(RightFid, right);
    }
    const VertexRun line{xs, ys, 2};
    return output.Write(&line, 1);
  };
  return WalkEdges(diagram, points, options.debugMode, options.withSiteRecords, mask, writeEdge) &&
         output.Complete();
}
