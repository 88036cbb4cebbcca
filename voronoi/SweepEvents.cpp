// The sweep's side of its circle events: which sites a queued event's circle
// runs through, the exact comparisons of circle tops, and the references the
// queue holds on its vertices. EventQueue keeps only their order.
#include "SweepState.h"

// The sites of a queued half-edge's circle: its own two and its right
// neighbour's right one, which stay on the beach line while the event waits.
exact::Circle SweepState::CircleOf(const HalfEdge* he) const {
  return exact::Circle{LeftRegion(he), RightRegion(he), RightRegion(he->right)};
}

// Signs of top(first) - top(second) and of top(he) - site.y for queued events:
// double settles nearly every pair, tops within each other's error bounds are
// compared exactly from their sites, and tops known exactly (error 0) compare as
// they are.
int SweepState::CompareEventTops(const HalfEdge* first, const HalfEdge* second) const {
  const exact::CircleTop& one = events.EntryOf(first).top;
  const exact::CircleTop& two = events.EntryOf(second).top;
  const double slack = one.error + two.error;
  if (one.y < two.y - slack) return -1;
  if (one.y > two.y + slack) return 1;
  if (slack == 0) return 0;
  return exact::CompareTops(CircleOf(first), CircleOf(second));
}

int SweepState::CompareEventTopWith(const HalfEdge* he, const Site* site) const {
  const exact::CircleTop& top = events.EntryOf(he).top;
  if (top.y - top.error > site->y) return 1;
  if (top.y + top.error < site->y) return -1;
  if (top.error == 0) return 0;
  return exact::CompareTopWith(CircleOf(he), site->y);
}

// Whether the float order takes the site before the first queued event: a
// smaller y, or at equal y a strictly smaller x.
bool SweepState::FloatOrderTakesSite(const Site* site) const {
  const QueuedEvent& first = events.First();
  return site->y < first.y || (site->y == first.y && site->x < first.x);
}

// The queue's reference on the vertex is he's while the event waits.
void SweepState::InsertEvent(HalfEdge* he, Vertex* vertex, float priority, exact::CircleTop top) {
  if (!events.Insert(he, priority, vertex->x, top)) {
    outOfNodes = true;  // the sweep stops after this event
    return;
  }
  he->vertex = vertex;
  ++vertex->refCount;
  he->eventY = priority;
}

// Unlinks he's entry; its vertex and the queue's reference on it stay with he.
void SweepState::TakeEvent(HalfEdge* he) { events.Take(he); }

void SweepState::DeleteEvent(HalfEdge* he) {
  if (he->vertex == nullptr) return;
  TakeEvent(he);
  ReleaseVertex(he->vertex);
  he->vertex = nullptr;
}

void SweepState::ReleaseVertex(Vertex* v) {
  if (--v->refCount == 0) FreeNode(sitePool, v);
}
