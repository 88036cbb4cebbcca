// The sweep: a horizontal line moves up over the sorted sites. A site event
// inserts the site's arc into the beach line; a circle event removes the arc
// between two half-edges whose bisectors meet, and their meeting point becomes a
// Voronoi vertex, handed to the sink with its three sites. A bisector is handed
// to the sink and retired as soon as both its ends are known; those still open
// when no event is left follow in beach-line order.
//
// Four or more sites on one circle meet at one vertex, which the sweep reaches
// through several triples of them, one event after another (or a site landing
// right on the circle's top). Every such triple finds the vertex already made
// for the circle (Intersect) and ends its edges there, so the edges between
// sites that are no neighbours have length zero.
//
// Reference counts: a bisector holds its end vertices until it retires; a
// queued event holds its vertex. Every record goes back to its pool as soon as
// nothing holds it, so memory follows the beach line, not the number of sites;
// the sites themselves stay for the run, as the vertices' circles name them.
#include "VoronoiSweep.h"

#include "ExactPredicates.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>

namespace {

// Distance from a vertex to a site, in double, rounded once to float.
float Distance(const Site* p, const Site* q) {
  const double dx = static_cast<double>(p->x) - q->x;
  const double dy = static_cast<double>(p->y) - q->y;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

}  // namespace

// The sentinels come first from the half-edges' pool.
bool VoronoiSweep::InitBeachLine() {
  halfEdgePool = NodePool{nullptr, static_cast<int32_t>(sizeof(HalfEdge))};
  HalfEdge* left = CreateHalfEdge(nullptr, 0);
  HalfEdge* right = CreateHalfEdge(nullptr, 0);
  return left != nullptr && right != nullptr &&
         beach.Reset(sites, siteCount, 2 * sqrtSiteCount, xMin, deltaX, halfEdgePool, left, right);
}

HalfEdge* VoronoiSweep::CreateHalfEdge(Bisector* bisector, int side) {
  HalfEdge* he = static_cast<HalfEdge*>(AllocNode(halfEdgePool));
  if (he == nullptr) return nullptr;
  he->bisector = bisector;
  he->side = static_cast<int8_t>(side);
  he->eventSlot = -1;
  he->vertex = nullptr;
  he->refCount = 0;
  return he;
}

bool VoronoiSweep::Sweep() {
  if (!events.Reset(4 * sqrtSiteCount)) return false;
  closeTops = std::ldexp(static_cast<double>(deltaY), -14);
  bottomSite = NextSite();
  if (!InitBeachLine()) return false;

  Site* site = NextSite();
  for (;;) {
    HalfEdge* event = nullptr;
    bool takeSite = site != nullptr;
    if (events.Count() > 0 && (site == nullptr || !FloatOrderTakesSite(site))) {
      event = TrulyNext(events.First().halfEdge);
      // Nearly always the site truly lies above the event's top, and waits.
      takeSite = site != nullptr && CompareEventTopWith(event, site) > 0 &&
                 (SiteLandsBefore(event, site) || SiteInsideCircle(event, site));
    }
    if (takeSite) {
      HalfEdge* overdue = nullptr;
      if (!HandleSiteEvent(site, overdue)) return false;
      if (overdue == nullptr) {
        site = NextSite();
        continue;
      }
      event = TrulyNext(overdue);  // the site waits for it
    }
    if (event == nullptr) break;
    if (!HandleCircleEvent(event)) return false;
  }

  for (HalfEdge* he = beach.LeftEnd()->right; he != beach.RightEnd(); he = he->right) {
    const Bisector* e = he->bisector;
    // A bisector without ends has both halves on the line, and is handed out
    // with each.
    HandOut(e, e->endpoint[0], e->endpoint[1], he->side == 1 && e->endpoint[0] == nullptr && e->endpoint[1] == nullptr);
  }
  ReleaseAll();
  return true;
}

// The sweep takes sites and events in the float order of their heights, as
// ever, wherever that order cannot change the diagram. It can where the float
// heights of things that touch are wrong by a rounding: two events that share a
// breakpoint, or a site and an event on whose three arcs it lands. Those pairs
// are ordered exactly here, by the circles' tops; only they change the order.

// The event that truly comes first among he's and its neighbours', whose
// circles share a breakpoint with it; at equal tops, he's, as the float order
// has it. Where none does, an event two half-edges away that truly comes
// first goes ahead of he's if it hastens it (FarEventHastens).
HalfEdge* VoronoiSweep::EarliestAround(HalfEdge* he) const {
  for (;;) {
    HalfEdge* earliest = he;
    for (HalfEdge* neighbour : {he->left, he->right}) {
      if (neighbour->vertex != nullptr && CompareEventTops(neighbour, earliest) < 0) earliest = neighbour;
    }
    if (earliest == he) {
      for (HalfEdge* far : {he->left->left, he->right->right}) {
        if (far != nullptr && far->vertex != nullptr && far->eventY - he->eventY <= closeTops &&
            CompareEventTops(far, he) < 0 && FarEventHastens(far, he)) {
          earliest = far;
          break;
        }
      }
    }
    if (earliest == he) return he;
    he = earliest;
  }
}

// The event to take next, starting from he's: EarliestAround settles its
// neighbours; events farther along the beach line whose tops truly lie below
// can still reach its arcs, through the events their own removals make, one
// after another. Such a chain runs through sites nearly on one circle, whose
// events wait at nearly one height side by side, and it leaves its mark on
// he's circle: a site of the arcs it runs through lies inside, so he's vertex
// is none of the diagram. Only then does the earliest of those events go
// first; elsewhere the float order stands.
HalfEdge* VoronoiSweep::TrulyNext(HalfEdge* he) const {
  for (he = EarliestAround(he);;) {
    HalfEdge* earlier = nullptr;  // the earliest event near he's that truly comes before it
    std::optional<ChainSpan> span;  // made once a walk goes beyond kChainReach
    for (const bool leftward : {true, false}) {
      HalfEdge* far = leftward ? he->left : he->right->right;
      for (int step = 0; far != nullptr && step < kRunReach; ++step, far = leftward ? far->left : far->right) {
        if (far->vertex == nullptr) break;
        if (step >= kChainReach && !Chains(span, he, far, leftward ? LeftRegion(far) : RightRegion(far->right))) break;
        if (far->eventY - he->eventY > closeTops) continue;
        if (CompareEventTops(far, earlier != nullptr ? earlier : he) < 0) earlier = far;
      }
    }
    if (earlier == nullptr || !CircleHoldsNearSite(he, span)) return he;
    he = EarliestAround(earlier);
  }
}

// Whether a site of the arcs near he's lies truly inside he's circle: those
// within kChainReach half-edges, and beyond, those a chain of events reaches.
bool VoronoiSweep::CircleHoldsNearSite(const HalfEdge* he, std::optional<ChainSpan>& span) const {
  const exact::Circle circle = CircleOf(he);
  for (const bool leftward : {true, false}) {
    const HalfEdge* far = leftward ? he->left : he->right->right;
    for (int step = 0; far != nullptr && far->bisector != nullptr && step < kRunReach;
         ++step, far = leftward ? far->left : far->right) {
      const Site* site = leftward ? LeftRegion(far) : RightRegion(far);
      // Beyond, an arc belongs to the chain while the event next to it, on
      // the side of he, does.
      if (step >= kChainReach && !Chains(span, he, leftward ? far : far->left, site)) break;
      if (exact::InCircle(*circle.a, *circle.b, *circle.c, *site) > 0) return true;
    }
  }
  return false;
}

// Whether a chain of events goes on from he's to the event (on one of whose
// arcs site lies) and may still reach he's circle. Sites nearly on one circle
// make events that wait at nearly one height side by side, and the chain runs
// round the circle through them (all the way round a ring of points); a site
// outside the circle's span across x lies outside it.
bool VoronoiSweep::Chains(std::optional<ChainSpan>& span, const HalfEdge* he, const HalfEdge* event,
                          const Site* site) const {
  if (event->vertex == nullptr || event->eventY - he->eventY > closeTops) return false;
  if (!span) {
    const double x = he->vertex->x, y = he->vertex->y;
    const Site* onCircle = LeftRegion(he);
    const double radius = std::hypot(x - onCircle->x, y - onCircle->y);
    // The vertex lies within some hundred float steps of the centre (see
    // Intersect): a margin of 2^-12 of the largest coordinate covers it.
    const double margin = (std::fabs(x) + std::fabs(y) + radius) * 0x1p-12;
    span = ChainSpan{x - radius - margin, x + radius + margin};
  }
  return site->x >= span->minX && site->x <= span->maxX;
}

// An event two half-edges from he's removes the arc next to one of he's outer
// arcs, which then meets a new neighbour. Where that neighbour closes a circle
// with he's outer and middle arcs whose top truly lies below he's, the float
// order would have he's event remove its arc first and join sites whose cells
// never touch: the far event must come first.
bool VoronoiSweep::FarEventHastens(const HalfEdge* far, const HalfEdge* he) const {
  const exact::Circle circle = CircleOf(he);
  const exact::Circle hastened = far == he->left->left ? exact::Circle{LeftRegion(far), circle.a, circle.b}
                                                       : exact::Circle{circle.b, circle.c, RightRegion(far->right)};
  return exact::Orientation(*hastened.a, *hastened.b, *hastened.c) > 0 && exact::CompareTops(hastened, circle) < 0;
}

// Whether a site the float order puts after he's event truly lies below its
// circle's top and lands on its arcs; then it, and the sites before it, come
// first.
//
// The sites come in rows of one y, sorted by x, and a flat input has rows of
// tens of thousands: each row is taken whole. Its end is found by galloping,
// and on one sweep line the sites right of a breakpoint are those beyond some
// x, so the row's first site right of the breakpoint before he (a binary
// search) is the one that lands on he's arcs (right of the breakpoint before
// he and not right of the one after its neighbour) if any does.
bool VoronoiSweep::SiteLandsBefore(const HalfEdge* he, const Site* site) const {
  const Site* const end = sites + siteCount;
  const HalfEdge* before = he->left;
  const HalfEdge* after = he->right->right;
  for (const Site* row = site; row < end && CompareEventTopWith(he, row) > 0;) {
    const Site* rowEnd = RowEnd(row, end);
    const Site* first = row;
    if (before != beach.LeftEnd()) {
      const Site* low = row;
      const Site* high = rowEnd;  // the first right of the breakpoint lies in [low, high]
      while (low < high) {
        const Site* middle = low + (high - low) / 2;
        if (IsRightOf(before, middle)) {
          high = middle;
        } else {
          low = middle + 1;
        }
      }
      first = low;
    }
    if (first < rowEnd && (after == beach.RightEnd() || !IsRightOf(after, first))) return true;
    row = rowEnd;
  }
  return false;
}

// Whether a site the float order puts after he's event truly lies inside its
// circle, landing anywhere: the event's vertex is then none of the diagram,
// and the site, with the events it sets off, comes first. In each row below
// the circle's top, the sites inside lie around the centre's x, the nearest
// first.
bool VoronoiSweep::SiteInsideCircle(const HalfEdge* he, const Site* site) const {
  const Site* const end = sites + siteCount;
  const exact::Circle circle = CircleOf(he);
  float centreX, centreY;
  exact::Circumcentre(*circle.a, *circle.b, *circle.c, centreX, centreY);
  for (const Site* row = site; row < end && CompareEventTopWith(he, row) > 0;) {
    const Site* rowEnd = RowEnd(row, end);
    const Site* nearest =
        std::lower_bound(row, rowEnd, centreX, [](const Site& s, float x) { return s.x < x; });
    // The centre is rounded: the sites either side of it, two deep, cover it.
    for (const Site* s = std::max(row, nearest - 2); s < std::min(rowEnd, nearest + 2); ++s) {
      if (exact::InCircle(*circle.a, *circle.b, *circle.c, *s) > 0) return true;
    }
    row = rowEnd;
  }
  return false;
}

// The end of the row of sites of row's y: the first site beyond it of another y.
const Site* VoronoiSweep::RowEnd(const Site* row, const Site* end) {
  const float y = row->y;
  std::ptrdiff_t step = 1;
  const Site* inRow = row;  // the last site known to share the row's y
  while (end - inRow > step && inRow[step].y == y) {
    inRow += step;
    step *= 2;
  }
  const Site* beyond = end - inRow > step ? inRow + step : end;  // past the row, or the end
  while (beyond - inRow > 1) {
    const Site* middle = inRow + (beyond - inRow) / 2;
    if (middle->y == y) {
      inRow = middle;
    } else {
      beyond = middle;
    }
  }
  return beyond;
}

// An event on one of whose arcs the site lands (the arc above it is the right,
// middle or left arc of the events of lbnd's left neighbour, lbnd and its right
// neighbour) whose circle's top truly lies below the site, though the float
// order put it after the site: it must come first.
HalfEdge* VoronoiSweep::OverdueEventAt(HalfEdge* lbnd, const Site* s) const {
  for (HalfEdge* he : {lbnd->left, lbnd, lbnd->right}) {
    if (he != nullptr && he->vertex != nullptr && CompareEventTopWith(he, s) < 0) return he;
  }
  return nullptr;
}

// Leaves the beach line as it is and names the event in `overdue` where one
// must come before the site.
bool VoronoiSweep::HandleSiteEvent(Site* s, HalfEdge*& overdue) {
  HalfEdge* lbnd = beach.FindLeftBoundary(s);
  overdue = OverdueEventAt(lbnd, s);
  if (overdue != nullptr) return true;
  HalfEdge* rbnd = lbnd->right;
  Site* above = RightRegion(lbnd);
  Bisector* e = Bisect(above, s);
  if (e == nullptr) return false;

  HalfEdge* h0 = CreateHalfEdge(e, 0);
  if (h0 == nullptr) return false;
  BeachLine::Insert(lbnd, h0);
  RequeueCircleEvent(lbnd, Intersect(lbnd, h0, lbnd->vertex), s);

  HalfEdge* h1 = CreateHalfEdge(e, 1);
  if (h1 == nullptr) return false;
  BeachLine::Insert(h0, h1);
  // A site right on the top of lbnd's circle makes that same circle with
  // either neighbour: both events share lbnd's vertex. One that lands right
  // on a breakpoint (it then counts as left of it) just as the vertex where
  // that breakpoint's edge starts is made makes its circle with the arcs there.
  if (Vertex* p = Intersect(h1, rbnd, lbnd->vertex, StartOf(rbnd))) QueueCircleEvent(h1, p, s);
  return !outOfNodes;
}

// The vertex where he's edge starts, if it has one yet.
Vertex* VoronoiSweep::StartOf(const HalfEdge* he) {
  return he->bisector != nullptr ? he->bisector->endpoint[1 - he->side] : nullptr;
}

// The queue's reference on the vertex passes to this event, which drops it.
bool VoronoiSweep::HandleCircleEvent(HalfEdge* lbnd) {
  TakeEvent(lbnd);
  HalfEdge* llbnd = lbnd->left;
  HalfEdge* rbnd = lbnd->right;
  HalfEdge* rrbnd = rbnd->right;
  Site* lower = LeftRegion(lbnd);
  Site* upper = RightRegion(rbnd);

  Vertex* v = lbnd->vertex;
  if (v->number < 0) v->number = vertexCount++;  // an earlier event on its circle numbered it
  sink->Vertex(CircleEvent{v, {lower, RightRegion(lbnd), upper}});
  SetEndpoint(lbnd->bisector, lbnd->side, v);
  SetEndpoint(rbnd->bisector, rbnd->side, v);
  beach.Delete(lbnd);
  DeleteEvent(rbnd);
  beach.Delete(rbnd);

  int side = 0;
  if (lower->y > upper->y) {
    Site* swap = lower;
    lower = upper;
    upper = swap;
    side = 1;
  }
  Bisector* e = Bisect(lower, upper);
  if (e == nullptr) return false;
  HalfEdge* he = CreateHalfEdge(e, side);
  if (he == nullptr) return false;
  BeachLine::Insert(llbnd, he);
  SetEndpoint(e, 1 - side, v);
  ReleaseVertex(v);  // the reference that came with the event

  // Four or more sites on one circle may close it through triples that leave
  // the beach line in any order: the new circles may be one an earlier event
  // made for an outer neighbour, whose edge starts at that vertex.
  RequeueCircleEvent(llbnd, Intersect(llbnd, he, v, StartOf(llbnd)), lower);
  if (Vertex* p = Intersect(he, rrbnd, v, StartOf(rrbnd))) QueueCircleEvent(he, p, lower);
  return !outOfNodes;
}

// The event's priority as ever: the vertex's y plus its distance to a site on
// the circle, each rounded to float. Where that is off the circle's top by more
// than a hair of the sites' height (the vertex is noise, or a far centre's y and
// a long radius cancel), the float order would hold the event far from its
// place; there the top itself, rounded once, is the priority.
void VoronoiSweep::QueueCircleEvent(HalfEdge* he, Vertex* vertex, const Site* onCircle) {
  const float priority = static_cast<float>(static_cast<double>(vertex->y) + Distance(vertex, onCircle));
  const exact::CircleTop top = exact::TopOfCircle(*LeftRegion(he), *RightRegion(he), *RightRegion(he->right));
  const double hair = closeTops / 4;  // 2^-16 of the sites' height
  const bool faithful = !(std::fabs(priority - top.y) > top.error + hair);
  const float queued = faithful || !std::isfinite(top.error) ? priority : static_cast<float>(top.y);
  InsertEvent(he, vertex, queued, top);
}

// A half-edge whose right neighbour changed gets the event of its new circle in
// place of its old one; where the new circle is the old one (the two share the
// vertex), the queued event stands. Without a new circle the old event stays,
// as ever.
void VoronoiSweep::RequeueCircleEvent(HalfEdge* he, Vertex* vertex, const Site* onCircle) {
  if (vertex == nullptr || vertex == he->vertex) return;
  DeleteEvent(he);
  QueueCircleEvent(he, vertex, onCircle);
}

// Whether two records at different points ending one bisector lie on one
// circle. Both circles hold the bisector's two sites, so one exact test of a
// third site decides. Records of one circle lie within twice the float
// meeting's reach of its centre (see Intersect), 2^-15 of the largest
// coordinate in play, which the vertices' and the radius' legs bound. Most
// bisectors are far longer, and the test ends there.
inline bool VoronoiSweep::AreOneVertex(const Vertex* a, const Vertex* b, const Site* onBoth) {
  const double ax = a->x, ay = a->y, bx = b->x, by = b->y;
  const double bound = (std::fabs(ax) + std::fabs(ay) + std::fabs(bx) + std::fabs(by) + std::fabs(ax - onBoth->x) +
                        std::fabs(ay - onBoth->y)) * 0x1p-14;
  if (!(std::fabs(ax - bx) <= bound && std::fabs(ay - by) <= bound)) return false;
  if (ax == bx && ay == by) return false;  // one record, or one point
  return IsOnCircleOf(a, b->circle[0], b->circle[1], b->circle[2]);
}

void VoronoiSweep::SetEndpoint(Bisector* e, int side, Vertex* v) {
  e->endpoint[side] = v;
  ++v->refCount;
  if (e->endpoint[1 - side] == nullptr) return;
  // Four or more sites on one circle whose triples were first met in two
  // places of the beach line end up with two records of their one vertex, each
  // at its own float meeting; the edge between them has no length, and joins
  // two sites across the circle that are no neighbours. It is handed out at
  // one of them.
  const Vertex* ends[2] = {e->endpoint[0], e->endpoint[1]};
  if (AreOneVertex(ends[0], ends[1], e->region[0])) ends[side] = ends[1 - side];
  HandOut(e, ends[0], ends[1], false);
  // Once clipped, nothing reads its ends again: a vertex goes back to the pool
  // with the last bisector it ends.
  ReleaseVertex(e->endpoint[0]);
  ReleaseVertex(e->endpoint[1]);
  FreeNode(bisectorPool, e);
}

void VoronoiSweep::HandOut(const Bisector* e, const Vertex* end0, const Vertex* end1, bool again) {
  sink->Bisector(FinishedBisector{e->a, e->b, e->c, {e->region[0], e->region[1]}, {end0, end1}, again});
}
