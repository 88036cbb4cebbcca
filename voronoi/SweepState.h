// SweepState: the generator's records and its one run of Fortune's sweep.
// Internal to the generator: callers use VoronoiSweep (VoronoiSweep.h), whose
// contract this implements; tests drive the operations through
// VoronoiSweepProbe.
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
//   blocks, heap growth and the result's blocks.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ExactPredicates.h"
#include "VoronoiSweep.h"

// A site's number is the index of its input point, a vertex's its number once
// an event reaches it (-1 before), as the sink is handed them (SweepPoint).
struct Site : SweepPoint {
  int32_t refCount;  // a vertex's: the queued event and the bisectors it ends (sites stay for the run)
};

// A Voronoi vertex keeps the three sites of its circle: a later triple of sites
// on that very circle (four or more cocircular sites) finds it there and ends
// its edges at this same record, so the vertex they share is one point, not
// two roundings of it with a short edge between sites that are no neighbours.
struct Vertex : Site {
  const Site* circle[3];  // counter-clockwise; null for a vertex made by hand in tests
};

struct Bisector {
  float a, b, c;          // the line a*x + b*y = c, with a == 1 or b == 1
  Vertex* endpoint[2];      // vertex ending the side-0 / side-1 half; null until known
  Site* region[2];        // the two sites it separates, in Bisect's order
};

struct HalfEdge {
  HalfEdge* left;         // beach-line neighbours
  HalfEdge* right;
  Bisector* bisector;     // null for the sentinels, DeletedMark once off the line
  int32_t refCount;       // inner hash slots that hold it
  int8_t side;            // 0: left half of its bisector, 1: right half
  Vertex* vertex;         // pending circle-event vertex, or null
  float eventY;           // priority of the pending event
  int32_t eventSlot;      // its place in the event heap while queued
};

// One entry of the event heap, ordered by (y, x, newest first) as the float
// priorities have it; the circle's top rides along for the sweep's exact checks
// of the pairs whose order matters. Copied in, so the heap's comparisons stay
// within its own array.
struct QueuedEvent {
  exact::CircleTop top;  // the circle's top in double, with its error bound (0: exact)
  float y;            // eventY
  float x;            // vertex.x
  uint64_t order;     // insertion number: among equal (y, x) the newest goes first
  HalfEdge* halfEdge;
};

// A half-edge taken off the beach line keeps its slots until a search reads them;
// this mark tells the search to drop it there.
inline Bisector* const DeletedMark = reinterpret_cast<Bisector*>(static_cast<intptr_t>(-2));

struct NodePool {
  void* head;        // first free node; its first word links to the next
  int32_t nodeSize;
};

struct PoolBlock {
  void* memory;      // null for the list's head element
  PoolBlock* next;
};

class SweepState {
 public:
  SweepState();
  ~SweepState();
  SweepState(const SweepState&) = delete;
  SweepState& operator=(const SweepState&) = delete;

  bool Generate(const float* xs, const float* ys, int32_t count,
                float minX, float maxX, float minY, float maxY, DiagramSink& sink);
  int32_t MergedSiteCount() const { return mergedSiteCount; }
  int32_t SitesPassed() const { return sitesPassed.load(std::memory_order_relaxed); }

 private:
  friend struct VoronoiSweepProbe;  // white-box tests of the internal operations

  // Site preparation and pools.
  bool PrepareSites(const float* xs, const float* ys, int32_t count,
                    float minX, float maxX, float minY, float maxY);
  void ScaleIntoSafeRange(int32_t count, float& minX, float& maxX, float& minY, float& maxY);
  static int CompareSites(const Site& first, const Site& second);
  Site* NextSite();
  void* AllocNode(NodePool& pool);
  static void FreeNode(NodePool& pool, void* node);
  void ReleaseAll();

  // Geometry.
  Bisector* Bisect(Site* s1, Site* s2);
  Vertex* Intersect(HalfEdge* el1, HalfEdge* el2, Vertex* known = nullptr, Vertex* alsoKnown = nullptr);
  static bool IsOnCircleOf(const Vertex* v, const Site* left, const Site* middle, const Site* right);
  Vertex* NewVertex(float x, float y, const Site* left, const Site* middle, const Site* right);
  bool FloatMeeting(const HalfEdge* el1, const HalfEdge* el2, float& x, float& y) const;
  bool IsRightOf(const HalfEdge* he, const Site* p) const;
  Site* LeftRegion(const HalfEdge* he) const;
  Site* RightRegion(const HalfEdge* he) const;

  // Beach line.
  bool InitBeachLine();
  HalfEdge* CreateHalfEdge(Bisector* bisector, int side);
  static void InsertHalfEdge(HalfEdge* after, HalfEdge* he);
  void DeleteHalfEdge(HalfEdge* he);
  HalfEdge* HashSlot(int slot);
  int BeachBucket(const Site* p) const;
  HalfEdge* FindLeftBoundary(const Site* p);
  HalfEdge* WalkToLeftBoundary(HalfEdge* start, const Site* p) const;
  bool InitQuantileIndex();
  HalfEdge* QuantileStart(const Site* p, int& slot);

  // Event queue.
  bool InitEventQueue();
  static bool ComesBefore(const QueuedEvent& first, const QueuedEvent& second);
  exact::Circle CircleOf(const HalfEdge* he) const;
  int CompareEventTops(const HalfEdge* first, const HalfEdge* second) const;
  int CompareEventTopWith(const HalfEdge* he, const Site* site) const;
  bool FloatOrderTakesSite(const Site* site) const;
  void PlaceEvent(int32_t slot, const QueuedEvent& event);
  void SiftUp(int32_t slot, QueuedEvent event);
  void SiftDown(int32_t slot, QueuedEvent event);
  void InsertEvent(HalfEdge* he, Vertex* vertex, float priority, exact::CircleTop top);
  void TakeEvent(HalfEdge* he);
  void DeleteEvent(HalfEdge* he);
  void ReleaseVertex(Vertex* v);

  // Sweep.
  bool Sweep();
  HalfEdge* EarliestAround(HalfEdge* he) const;
  bool FarEventHastens(const HalfEdge* far, const HalfEdge* he) const;
  bool LandsOnArcsOf(const HalfEdge* he, const Site* s) const;
  bool SiteLandsBefore(const HalfEdge* he, const Site* site) const;
  HalfEdge* OverdueEventAt(HalfEdge* lbnd, const Site* s) const;
  bool HandleSiteEvent(Site* s, HalfEdge*& overdue);
  bool HandleCircleEvent(HalfEdge* lbnd);
  void QueueCircleEvent(HalfEdge* he, Vertex* vertex, const Site* onCircle);
  void RequeueCircleEvent(HalfEdge* he, Vertex* vertex, const Site* onCircle);
  void SetEndpoint(Bisector* e, int side, Vertex* v);
  void HandOut(const Bisector* e, bool again);

  HalfEdge** beachHash = nullptr;
  // A second index over x quantiles of the sites, with beachHashSize slots,
  // consulted only when the hash leads to a sentinel (all sites on one x, or a
  // dense cluster in one slice of a range stretched by outliers): it gives the
  // walk a start near the answer where the hash would give one end of the line.
  float* quantileBounds = nullptr;   // beachHashSize - 1 ascending x values
  HalfEdge** quantileSlots = nullptr;
  NodePool halfEdgePool{nullptr, 0};
  HalfEdge* leftEnd = nullptr;
  HalfEdge* rightEnd = nullptr;
  int32_t beachHashSize = 0;
  float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  float deltaX = 0, deltaY = 0;
  Site* sites = nullptr;
  int32_t siteCount = 0;
  int32_t nextSiteIndex = 0;
  int32_t sqrtSiteCount = 0;
  NodePool sitePool{nullptr, 0};
  Site* bottomSite = nullptr;
  NodePool bisectorPool{nullptr, 0};
  QueuedEvent* eventHeap = nullptr;  // binary min-heap of eventCount entries
  int32_t eventCapacity = 0;
  uint64_t eventOrder = 0;           // insertions so far
  // Float priorities this close (four hairs of the sites' height, see
  // QueueCircleEvent) may belong to tops in either order.
  double closeTops = 0;
  int32_t eventCount = 0;
  float borderMinX = 0, borderMaxX = 0, borderMinY = 0, borderMaxY = 0;
  PoolBlock* blocks = nullptr;
  PoolBlock* lastBlock = nullptr;
  DiagramSink* sink = nullptr;            // the running Generate's
  VertexRule rule = VertexRule::FloatMeeting;
  int32_t vertexCount = 0;                // vertices numbered so far
  // Sites placed so far, counted by the searches for their place; read by a
  // progress bar on another thread: a plain store, nothing orders on it.
  std::atomic<int32_t> sitesPassed{0};
  int32_t mergedSiteCount = 0;
  int32_t scaleExponent = 0;  // sites were multiplied by 2^scaleExponent
  float unscaledBorder[4] = {0, 0, 0, 0};  // the rectangle as given: min x, max x, min y, max y
  bool outOfNodes = false;  // a pool could not grow: the sweep stops with false
};
