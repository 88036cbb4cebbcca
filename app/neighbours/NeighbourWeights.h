// NeighbourWeights: which points are neighbours in the computed diagram, and
// how long the edge they share is, written as a spatial-weights file
// (-neighbours NAME).
//
// Two points are neighbours when their cells share an edge of positive length
// inside the clip area: the rectangle, or the mask with -clip (the edge's pieces
// inside it, added up). Cells that touch at a vertex only (four points on one
// circle) are not neighbours. Ids are the points' input records (INPUT_FID);
// every point's record is listed, a point without such an edge with no
// neighbours (an island). Coincident points, which the sweep merged into the
// group's first point, are each listed: the group's members are neighbours of
// each other (weight 0, as they share no edge) and each has the group's
// neighbours; the points of one multipoint record are one id, whose neighbours
// are theirs together (weights added).
//
// The file's extension chooses its format (any case): ".gal" lists each id's
// neighbours (binary contiguity), ".gwt" each pair both ways with the shared
// edge's length in input units as the weight. Ids and neighbours ascend.
//
// Collect reads the diagram once, after the main output is written, and keeps
// only each edge's two sites and length; the diagram can go before Write,
// which sorts them, and stages the file beside its name and puts it in place
// whole (StagedOutput). Check runs before the diagram is computed.
// Check and Write fail, with their message, on every failure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LargeMemory.h"
#include "Options.h"
#include "PointSet.h"

class ClipMask;
class EdgeSink;

class NeighbourWeights {
 public:
  // The name ends in .gal or .gwt, is none of the files the source or mask
  // reads, and not the main output's file.
  static void Check(const Options& options);

  // From the diagram's edges with their sites;
  // `coincident`: the sweep merged coincident points.
  void Collect(EdgeSink& diagram, const PointSet& points, ClipMask* mask, bool coincident);
  void Write(const std::string& name, const PointSet& points);

 private:
  // Two input records, the lower first, and the length of the edge they share.
  struct Pair {
    int32_t low, high;
    double length;
  };
  void AddEdge(int32_t siteA, int32_t siteB, double length);
  // The edge's length inside the clip area, in input units.
  static double LengthInside(float x1, float y1, float x2, float y2, const PointSet& points, ClipMask* mask);
  void SortSitePairs(size_t siteCount);
  void AddCoincidentGroups(const PointSet& points);
  void ToRecords(const PointSet& points);

  // In huge pages, as every array of a few per point: tens of megabytes touched
  // fresh would otherwise cost a fault per 4 KiB.
  template <typename T>
  using Large = std::vector<T, LargeAllocator<T>>;
  Large<Pair> pairs;  // of sites as collected; of records once sorted
  bool coincident = false;  // the sweep merged coincident points
};

// The weights file from a sweep of its own, once the run's output (if any) is
// in place: the edges the -fid output has, whatever that output keeps. Notes
// the merged points unless the output's sweep did (`mergesNoted`). Fails, with
// its message, on every failure.
void WriteNeighboursFromOwnSweep(const Options& options, const PointSet& points, ClipMask* mask, bool mergesNoted);
