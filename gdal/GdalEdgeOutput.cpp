// GdalEdgeOutput: the edge layer's fields, then one feature per edge.
#include "GdalEdgeOutput.h"

#include "EdgeWalk.h"
#include "OwnedEdges.h"
#include "GdalRunLayer.h"
#include "RunProgress.h"

namespace {

// Positions in the field list built by Open. The last two exist only with options.withSiteRecords,
// so any use of them needs that same condition.
enum Field { Id, Comment, LeftFid, RightFid };

}  // namespace

// The points and the mask flag go unused: a mask leaves the layer a line layer, because each piece
// becomes its own feature.
void GdalEdgeOutput::Open(const PointSource& source, const PointSet&, bool) {
  WritingTakesLonger();
  std::vector<FieldDefinition> fields = {{"ID", OFTInteger, 10, 0}, {"COMMENT", OFTString, 64, 0}};
  if (options.withSiteRecords) {
    fields.push_back({"LEFT_FID", OFTInteger, 10, 0});
    fields.push_back({"RIGHT_FID", OFTInteger, 10, 0});
  }
  OpenRunLayer(options, source, wkbLineString, std::move(fields), nullptr, output);
  // Set once: a value stays with every feature written after it.
  output.SetText(Comment, "No Comment");
}

void GdalEdgeOutput::Write(const PointSet& points, ClipMask* mask) {
  // ID takes the index the walk passes in, not a count of the features written.
  const auto writeEdge = [&](int32_t index, const double xs[2], const double ys[2], int32_t left,
                             int32_t right) {
    output.SetInteger(Id, index);
    if (options.withSiteRecords) {
      output.SetInteger(LeftFid, left);
      output.SetInteger(RightFid, right);
    }
    const VertexRun line{xs, ys, 2};
    output.Write(&line, 1);
  };
  // Edges come from ownedEdges when it is set and from this object's own sink otherwise. Both
  // walks share the callback and the options, so features are built the same way.
  if (ownedEdges != nullptr) {
    WalkEdges(*ownedEdges, points, options.debugMode, options.withSiteRecords, mask, writeEdge);
  } else {
    WalkEdges(diagram, points, options.debugMode, options.withSiteRecords, mask, writeEdge);
  }
  output.Complete();
}
