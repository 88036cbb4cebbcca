// OutputSink: where the run's diagram goes, chosen once for the output: its
// edges or its cells, written as a shapefile (EdgeOutput, CellOutput) or
// through a GDAL driver (GdalEdgeOutput, GdalCellOutput, made by the GDAL
// module).
//
// Contract: Diagram is the part of the diagram the writer reads, which the
// sweep fills (an EdgeSink, a CellSideSink), owned by the writer. Open creates and checks the output before the diagram is computed,
// with what it carries over from the source (its system, its attributes);
// WriteAhead may start writing what depends on the edges' numbers alone while
// the sweep runs (null: nothing); Write writes every edge or cell, cut to the
// mask when there is one, and puts the output in place. Open and Write fail,
// with their message, on every failure; the output's names are then untouched.
#pragma once

#include <memory>

#include "BackgroundLoop.h"
#include "PointSet.h"
#include "PointSource.h"
#include "DiagramSink.h"

class CellRingSource;
class OwnedEdges;
class ClipMask;

class OutputSink {
 public:
  virtual ~OutputSink() = default;

  virtual DiagramSink& Diagram() = 0;
  virtual void Open(const PointSource& source, const PointSet& points, bool masked) = 0;
  virtual std::unique_ptr<BackgroundLoop> WriteAhead(bool masked) {
    (void)masked;
    return nullptr;
  }
  virtual void Write(const PointSet& points, ClipMask* mask) = 0;

  // A run over parts of the points hands a cell writer its rings (CellWalk)
  // before Write; other writers never take one.
  void UseRings(CellRingSource* source) { rings = source; }
  // And an edge writer the edges they own, which it writes in place of its
  // own diagram's.
  void UseEdges(OwnedEdges* list) { ownedEdges = list; }

 protected:
  CellRingSource* rings = nullptr;
  OwnedEdges* ownedEdges = nullptr;
};
