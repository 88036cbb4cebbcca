// EdgeOutput: the edges of the diagram, written as an Arc shapefile.
//
// Open prepares the output set (OutputSet) and the table's fields before the
// diagram is computed. Write then writes one two-vertex Arc shape and one table
// record (ID k, COMMENT "No Comment", and with -fid the input records of the
// sites on the edge's left and right) per edge, in the generator's order, with
// every vertex mapped back from the local frame, and completes the set. Both
// return false, with their message written, on every failure; the output's
// names are then untouched.
#pragma once

#include <memory>

#include "BackgroundLoop.h"
#include "EdgeRecords.h"
#include "Options.h"
#include "OutputSet.h"
#include "PointSet.h"

class ClipMask;
class EdgeSink;

class EdgeOutput {
 public:
  explicit EdgeOutput(const Options& options);
  bool Open();
  // While the generator runs: the index entries and table records of the edges
  // it has stored so far, on another thread, which the returned loop owns (see
  // EdgeRecords::WriteAhead). Null where they depend on more than the edges'
  // numbers (a mask cuts edges into pieces, -fid adds their sites) or no thread
  // can be had; Write then writes them all.
  std::unique_ptr<BackgroundLoop> WriteAhead(const EdgeSink& diagram, bool masked);
  // With a mask, every piece of an edge inside it is a shape of its own.
  bool Write(EdgeSink& diagram, const PointSet& points, ClipMask* mask);

 private:
  const Options& options;
  OutputSet output;
  EdgeRecords records;
};
