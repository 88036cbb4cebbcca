// GdalEdgeOutput: the edges of the diagram, written as a line layer through a
// GDAL driver (-f): an OutputSink, whose writing takes most of such a run and
// as much of the progress bar (WritingTakesLonger).
//
// The same features as the shapefile output (EdgeOutput): one two-vertex line per
// edge, in the generator's order, every vertex mapped back from the local frame,
// with the fields ID (integer, width 10), COMMENT (text, width 64, "No Comment")
// and with -fid LEFT_FID and RIGHT_FID (integer, width 10), in the run's layer
// (GdalRunLayer). Open and Write fail, with their message, on every failure;
// the output's name is then untouched.
#pragma once

#include "EdgeSink.h"
#include "GdalOutput.h"
#include "Options.h"
#include "OutputSink.h"
#include "PointSet.h"

class GdalEdgeOutput : public OutputSink {
 public:
  // Only the table's site fields need each edge's sites.
  explicit GdalEdgeOutput(const Options& options)
      : options(options),
        diagram(options.withSiteRecords ? EdgeSink::Sites::Kept : EdgeSink::Sites::Dropped,
                options.exactVertices ? VertexRule::Circumcentre : VertexRule::FloatMeeting) {}
  DiagramSink& Diagram() override { return diagram; }
  void Open(const PointSource& source, const PointSet& points, bool masked) override;
  // With a mask, every piece of an edge inside it is a feature of its own.
  void Write(const PointSet& points, ClipMask* mask) override;

 private:
  const Options& options;
  EdgeSink diagram;
  GdalOutput output;
};
