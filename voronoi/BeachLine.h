// BeachLine: the half-edges between the arcs of the sweep's beach line, left to
// right between two sentinels, and the indexes that find a site's place on it.
// Internal to the generator.
//
// Contract
//   Reset prepares a run over the sorted sites (their x range and a sample of
//   their x quantiles) with the two sentinels the sweep made; Insert and Delete
//   link and unlink half-edges; FindLeftBoundary(p) gives the half-edge
//   immediately left of p: leftEnd, or the rightmost half-edge that has p to its
//   right (exact, ExactPredicates). A deleted half-edge goes back to the pool
//   given to Reset once no hash slot holds it. SitesPassed counts the sites
//   searched for, in sweep order, for a progress bar on another thread.
//
// Cost
//   The hash slices the sites' x range evenly, 2*sqrt(n+4) slots, so a search
//   costs O(1) on average for any usual distribution. A half-edge taken off the
//   line is only marked (DeletedMark); the slots that still hold it drop it when
//   they are next read, so a deletion costs O(1).
#pragma once

#include <atomic>
#include <cstdint>

#include "SweepRecords.h"

class BeachLine {
 public:
  BeachLine() = default;
  ~BeachLine() { Release(); }
  BeachLine(const BeachLine&) = delete;
  BeachLine& operator=(const BeachLine&) = delete;

  // `hashSize` slots over sites[0..siteCount), spanning xMin..xMin + deltaX;
  // false when the indexes cannot be had.
  bool Reset(const Site* sites, int32_t siteCount, int32_t hashSize, float xMin, float deltaX, NodePool& pool,
             HalfEdge* leftEnd, HalfEdge* rightEnd);
  void Release();

  HalfEdge* LeftEnd() const { return leftEnd; }
  HalfEdge* RightEnd() const { return rightEnd; }
  static void Insert(HalfEdge* after, HalfEdge* he);
  void Delete(HalfEdge* he);
  HalfEdge* FindLeftBoundary(const Site* p);
  int32_t SitesPassed() const { return sitesPassed.load(std::memory_order_relaxed); }

 private:
  HalfEdge* HashSlot(int slot);
  int Bucket(const Site* p) const;
  bool InitQuantileIndex();
  HalfEdge* QuantileStart(const Site* p, int& slot);
  HalfEdge* WalkToLeftBoundary(HalfEdge* start, const Site* p) const;

  const Site* sites = nullptr;
  int32_t siteCount = 0;
  float xMin = 0, deltaX = 0;
  NodePool* pool = nullptr;  // the half-edges'
  HalfEdge* leftEnd = nullptr;
  HalfEdge* rightEnd = nullptr;
  HalfEdge** hash = nullptr;
  int32_t hashSize = 0;
  // A second index over x quantiles of the sites, with hashSize slots,
  // consulted only when the hash leads to a sentinel (all sites on one x, or a
  // dense cluster in one slice of a range stretched by outliers): it gives the
  // walk a start near the answer where the hash would give one end of the line.
  float* quantileBounds = nullptr;  // hashSize - 1 ascending x values
  HalfEdge** quantileSlots = nullptr;
  // Sites placed so far, counted by the searches for their place; read by a
  // progress bar on another thread: a plain store, nothing orders on it.
  std::atomic<int32_t> sitesPassed{0};
};
