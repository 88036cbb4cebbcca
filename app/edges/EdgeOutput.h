// EdgeOutput: the edges of the diagram, written as an Arc shapefile (an
// OutputSink).
//
// Open prepares the output set (ShapefileSet) and the table's fields before the
// diagram is computed. Write then writes one two-vertex Arc shape and one table
// record (ID k, COMMENT "No Comment", and with -fid the input records of the
// sites on the edge's left and right) per edge, in the generator's order, with
// every vertex mapped back from the local frame, and completes the set. Both
// fail, with their message, on every failure; the output's names are then
// untouched.
#pragma once

#include <memory>
#include <optional>

#include "BackgroundLoop.h"
#include "EdgeFile.h"
#include "EdgeSink.h"
#include "Options.h"
#include "OutputSink.h"
#include "PointSet.h"
#include "ShapefileSet.h"

class EdgeOutput : public OutputSink {
 public:
  // Only the table's site fields need each edge's sites.
  explicit EdgeOutput(const Options& options)
      : options(options),
        diagram(options.withSiteRecords ? EdgeSink::Sites::Kept : EdgeSink::Sites::Dropped,
                options.exactVertices ? VertexRule::Circumcentre : VertexRule::FloatMeeting) {}
  DiagramSink& Diagram() override { return diagram; }
  // -index is a warning here: the writer makes no spatial index.
  void Open(const PointSource& source, const PointSet& points, bool masked) override;
  // While the generator runs: the index entries and table records of the edges
  // it has stored so far, on another thread, which the returned loop owns (see
  // EdgeFile::WriteAhead). Null where they depend on more than the edges'
  // numbers (a mask cuts edges into pieces, -fid adds their sites) or no thread
  // can be had; Write then writes them all.
  std::unique_ptr<BackgroundLoop> WriteAhead(bool masked) override;
  // With a mask, every piece of an edge inside it is a shape of its own.
  void Write(const PointSet& points, ClipMask* mask) override;

 private:
  const Options& options;
  EdgeSink diagram;
  ShapefileSet output;
  std::optional<EdgeFile> file;  // on the set's files, once they are created
};
