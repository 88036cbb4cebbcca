// VoronoiSweep: Fortune's sweep over single-precision sites, handing the diagram
// to a sink.
//
// Contract
//   Generate(xs, ys, count, rectangle, sink) copies the points, sorts them (y,
//   then x), merges coincident ones, ignores non-finite ones, sweeps upward and
//   hands every Voronoi vertex and every finished bisector to the sink
//   (DiagramSink.h), which keeps what its output needs: EdgeSink the edges
//   clipped to the rectangle, CellSideSink the sides of the cells, TriangleSink
//   the Delaunay triangles. What the sink is handed is a pure function of the
//   distinct finite points, the rectangle and the sink's vertex rule: the same
//   bits for the same input, whatever its order. Sites whose largest coordinate
//   lies outside 2^-40..2^50 are moved by a power of two (SafeScaleExponent),
//   which the sink is told so it can move its output back, exactly.
//   Sites are named by their index in the points given; a merged group of
//   coincident points is named by its first index.
//   Generate returns false only when memory for its tables or nodes cannot be had;
//   the sink is then told to hand out nothing (Discard). The generator never
//   writes to the console.
//   Tests drive the internal operations through VoronoiSweepProbe.
//
// Numbers
//   Every stored coordinate, coefficient and priority is a 32-bit float; arithmetic
//   on them is done in double and rounded to float at fixed points, which are part
//   of the result's definition (see each operation). Build with -ffp-contract=off.
//   The topology is exact for the float sites (ExactPredicates): which arc a site
//   falls under, whether three arcs' circle closes, and the order of the events
//   and sites whose order changes the diagram (Sweep.cpp); every other pair keeps
//   the float order. A vertex or priority the float arithmetic gets far off (nearly
//   parallel bisectors, cancelling sums) is replaced by one from the three sites.
//
// Cost
//   O(n log n) for the sort; the sweep finds a site's place through a hash over x
//   with 2*sqrt(n+4) slots (backed by an index over x quantiles where the hash is
//   blind), so a site event costs O(1) on average for any usual distribution, and
//   takes circle events from a binary heap of the O(sqrt n) pending ones. All
//   records come from three node pools that grow in blocks of sqrt(n+4) nodes and
//   recycle through free chains, so the sweep allocates nothing per event but pool
//   blocks and heap growth; what the output costs is the sink's (one virtual call
//   per vertex and per finished bisector, and what it keeps).
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "BeachLine.h"
#include "DiagramSink.h"
#include "EventQueue.h"
#include "ExactPredicates.h"
#include "SweepRecords.h"

// The one place that says which magnitudes the sweep's float arithmetic holds:
// 0 when the largest coordinate's magnitude lies in 2^-40..2^50 (or is 0),
// else the power of two that brings it into [2^9, 2^10). The generator scales
// its sites by it; a caller that maps other numbers to floats uses it to get
// there first.
int SafeScaleExponent(double largest);

class VoronoiSweep {
 public:
  VoronoiSweep();
  ~VoronoiSweep();
  VoronoiSweep(const VoronoiSweep&) = delete;
  VoronoiSweep& operator=(const VoronoiSweep&) = delete;

  bool Generate(const float* xs, const float* ys, int32_t count,
                float minX, float maxX, float minY, float maxY, DiagramSink& sink);

  // Finite input points that coincided with another one and were merged into it
  // by the last Generate.
  int32_t MergedSiteCount() const { return mergedSiteCount; }

  // How many of the sorted sites the running sweep has placed on its beach line,
  // for a progress bar; another thread may ask while Generate runs. It grows to
  // the sites left after merging.
  int32_t SitesPassed() const { return beach.SitesPassed(); }

 private:
  friend struct VoronoiSweepProbe;  // white-box tests of the internal operations

  // Site preparation and pools.
  bool PrepareSites(const float* xs, const float* ys, int32_t count,
                    float minX, float maxX, float minY, float maxY);
  void ScaleIntoSafeRange(int32_t count, float& minX, float& maxX, float& minY, float& maxY);
  static int CompareSites(const Site& first, const Site& second);
  Site* NextSite();
  void* AllocNode(NodePool& pool);
  void ReleaseAll();

  // Geometry.
  Bisector* Bisect(Site* s1, Site* s2);
  Vertex* Intersect(HalfEdge* el1, HalfEdge* el2, Vertex* known = nullptr, Vertex* alsoKnown = nullptr);
  static bool IsOnCircleOf(const Vertex* v, const Site* left, const Site* middle, const Site* right);
  static bool AreOneVertex(const Vertex* a, const Vertex* b, const Site* onBoth);
  Vertex* NewVertex(float x, float y, const Site* left, const Site* middle, const Site* right);
  bool FloatMeeting(const HalfEdge* el1, const HalfEdge* el2, float& x, float& y) const;
  bool IsRightOf(const HalfEdge* he, const Site* p) const;
  Site* LeftRegion(const HalfEdge* he) const;
  Site* RightRegion(const HalfEdge* he) const;

  // Beach line (BeachLine holds the list and its indexes).
  bool InitBeachLine();
  HalfEdge* CreateHalfEdge(Bisector* bisector, int side);

  // Events (EventQueue holds their order).
  exact::Circle CircleOf(const HalfEdge* he) const;
  int CompareEventTops(const HalfEdge* first, const HalfEdge* second) const;
  int CompareEventTopWith(const HalfEdge* he, const Site* site) const;
  bool FloatOrderTakesSite(const Site* site) const;
  void InsertEvent(HalfEdge* he, Vertex* vertex, float priority, exact::CircleTop top);
  void TakeEvent(HalfEdge* he);
  void DeleteEvent(HalfEdge* he);
  void ReleaseVertex(Vertex* v);

  // Sweep.
  bool Sweep();
  HalfEdge* EarliestAround(HalfEdge* he) const;
  HalfEdge* TrulyNext(HalfEdge* he) const;
  struct ChainSpan {
    double minX, maxX;  // of he's circle, with a margin for its vertex's rounding
  };
  bool CircleHoldsNearSite(const HalfEdge* he, std::optional<ChainSpan>& span) const;
  bool Chains(std::optional<ChainSpan>& span, const HalfEdge* he, const HalfEdge* event, const Site* site) const;
  static constexpr int kChainReach = 16;  // half-edges each way a chain of events is looked for
  static constexpr int kRunReach = 4096;  // and, round a circle of sites, at most
  bool FarEventHastens(const HalfEdge* far, const HalfEdge* he) const;
  bool SiteLandsBefore(const HalfEdge* he, const Site* site) const;
  bool SiteInsideCircle(const HalfEdge* he, const Site* site) const;
  static const Site* RowEnd(const Site* row, const Site* end);
  HalfEdge* OverdueEventAt(HalfEdge* lbnd, const Site* s) const;
  bool HandleSiteEvent(Site* s, HalfEdge*& overdue);
  bool HandleCircleEvent(HalfEdge* lbnd);
  void QueueCircleEvent(HalfEdge* he, Vertex* vertex, const Site* onCircle);
  void RequeueCircleEvent(HalfEdge* he, Vertex* vertex, const Site* onCircle);
  static Vertex* StartOf(const HalfEdge* he);
  void SetEndpoint(Bisector* e, int side, Vertex* v);
  void HandOut(const Bisector* e, const Vertex* end0, const Vertex* end1, bool again);

  BeachLine beach;
  NodePool halfEdgePool{nullptr, 0};
  float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  float deltaX = 0, deltaY = 0;
  Site* sites = nullptr;
  int32_t siteCount = 0;
  int32_t nextSiteIndex = 0;
  int32_t sqrtSiteCount = 0;
  NodePool sitePool{nullptr, 0};
  Site* bottomSite = nullptr;
  NodePool bisectorPool{nullptr, 0};
  EventQueue events;
  // Float priorities this close (four hairs of the sites' height, see
  // QueueCircleEvent) may belong to tops in either order.
  double closeTops = 0;
  float borderMinX = 0, borderMaxX = 0, borderMinY = 0, borderMaxY = 0;
  PoolBlock* blocks = nullptr;
  PoolBlock* lastBlock = nullptr;
  DiagramSink* sink = nullptr;            // the running Generate's
  VertexRule rule = VertexRule::FloatMeeting;
  int32_t vertexCount = 0;                // vertices numbered so far
  int32_t mergedSiteCount = 0;
  int32_t scaleExponent = 0;  // sites were multiplied by 2^scaleExponent
  float unscaledBorder[4] = {0, 0, 0, 0};  // the rectangle as given: min x, max x, min y, max y
  bool outOfNodes = false;  // a pool could not grow: the sweep stops with false
};
