// The sweep: a horizontal line moves up over the sorted sites. A site event
// inserts the site's arc into the beach line; a circle event removes the arc
// between two half-edges whose bisectors meet, and their meeting point becomes a
// Voronoi vertex. A bisector is clipped and retired as soon as both its ends are
// known; those still open when no event is left are clipped in beach-line order.
//
// Reference counts: a bisector holds its two region sites and its end vertices
// until it retires; a queued event holds its vertex. Every record goes back to
// its pool as soon as nothing holds it, so memory follows the beach line, not
// the number of sites.
#include "VoronoiSweep.h"

#include "ExactPredicates.h"

#include <cmath>

namespace {

// Distance from a vertex to a site, in double, rounded once to float.
float Distance(const Site* p, const Site* q) {
  const double dx = static_cast<double>(p->x) - q->x;
  const double dy = static_cast<double>(p->y) - q->y;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

}  // namespace

bool VoronoiSweep::Sweep() {
  if (!InitEventQueue()) return false;
  bottomSite = NextSite();
  if (!InitBeachLine()) return false;

  Site* site = NextSite();
  for (;;) {
    if (site != nullptr && (eventCount == 0 || SiteComesFirst(site))) {
      if (!HandleSiteEvent(site)) return false;
      site = NextSite();
    } else if (eventCount > 0) {
      if (!HandleCircleEvent()) return false;
    } else {
      break;
    }
  }

  for (HalfEdge* he = leftEnd->right; he != rightEnd; he = he->right) ClipBisector(he->bisector);
  ReleaseAll();
  return true;
}

bool VoronoiSweep::HandleSiteEvent(Site* s) {
  HalfEdge* lbnd = FindLeftBoundary(s);
  HalfEdge* rbnd = lbnd->right;
  Site* above = RightRegion(lbnd);
  Bisector* e = Bisect(above, s);
  if (e == nullptr) return false;

  HalfEdge* h0 = CreateHalfEdge(e, 0);
  if (h0 == nullptr) return false;
  InsertHalfEdge(lbnd, h0);
  if (Site* p = Intersect(lbnd, h0)) {
    DeleteEvent(lbnd);
    QueueCircleEvent(lbnd, p, s);
  }

  HalfEdge* h1 = CreateHalfEdge(e, 1);
  if (h1 == nullptr) return false;
  InsertHalfEdge(h0, h1);
  if (Site* p = Intersect(h1, rbnd)) QueueCircleEvent(h1, p, s);
  return !outOfNodes;
}

bool VoronoiSweep::HandleCircleEvent() {
  HalfEdge* lbnd = ExtractMinEvent();
  HalfEdge* llbnd = lbnd->left;
  HalfEdge* rbnd = lbnd->right;
  HalfEdge* rrbnd = rbnd->right;
  Site* lower = LeftRegion(lbnd);
  Site* upper = RightRegion(rbnd);

  Site* v = lbnd->vertex;
  v->number = vertexCount++;
  SetEndpoint(lbnd->bisector, lbnd->side, v);
  SetEndpoint(rbnd->bisector, rbnd->side, v);
  DeleteHalfEdge(lbnd);
  DeleteEvent(rbnd);
  DeleteHalfEdge(rbnd);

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
  InsertHalfEdge(llbnd, he);
  SetEndpoint(e, 1 - side, v);
  ReleaseSite(v);  // the reference that came with the event

  if (Site* p = Intersect(llbnd, he)) {
    DeleteEvent(llbnd);
    QueueCircleEvent(llbnd, p, lower);
  }
  if (Site* p = Intersect(he, rrbnd)) QueueCircleEvent(he, p, lower);
  return !outOfNodes;
}

// The event waits for the top of its circle, which orders it against sites and
// other events; where two tops are exactly equal, the float priority as ever
// (the vertex's y plus its distance to a site on the circle, each rounded to
// float) breaks the tie.
void VoronoiSweep::QueueCircleEvent(HalfEdge* he, Site* vertex, const Site* onCircle) {
  const float priority = static_cast<float>(static_cast<double>(vertex->y) + Distance(vertex, onCircle));
  InsertEvent(he, vertex, priority, exact::TopOfCircle(*LeftRegion(he), *RightRegion(he), *RightRegion(he->right)));
}

void VoronoiSweep::SetEndpoint(Bisector* e, int side, Site* v) {
  e->endpoint[side] = v;
  ++v->refCount;
  if (e->endpoint[1 - side] == nullptr) return;
  ClipBisector(e);
  ReleaseSite(e->region[0]);
  ReleaseSite(e->region[1]);
  // Once clipped, nothing reads its ends again: a vertex goes back to the pool
  // with the last bisector it ends.
  ReleaseSite(e->endpoint[0]);
  ReleaseSite(e->endpoint[1]);
  FreeNode(bisectorPool, e);
}
