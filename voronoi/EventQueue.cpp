// The circle-event queue: a binary min-heap ordered by (eventY, vertex.x), the
// newest first among equal ones. Each entry also carries its circle's top in
// double, so the sweep can settle exactly, where it matters, what the float
// order leaves open (Sweep.cpp). Pending events are those of neighbouring arcs
// on the beach line, O(sqrt n) of them for usual input, so the heap is small and
// stays in cache; every operation is O(log k) whatever the distribution. (Lists
// in buckets over y degrade to a linear walk when many events share a height,
// as on a grid, where each row's events wait at one y.)
//
// A queued half-edge knows its slot in the heap, so deleting its event is as
// cheap as inserting one, and the queue holds one reference on each vertex.
#include "SweepState.h"

#include <cstdlib>

bool SweepState::InitEventQueue() {
  eventCount = 0;
  eventOrder = 0;
  eventCapacity = 4 * sqrtSiteCount;
  eventHeap = static_cast<QueuedEvent*>(std::malloc(sizeof(QueuedEvent) * static_cast<size_t>(eventCapacity)));
  return eventHeap != nullptr;
}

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
  const exact::CircleTop& one = eventHeap[first->eventSlot].top;
  const exact::CircleTop& two = eventHeap[second->eventSlot].top;
  const double slack = one.error + two.error;
  if (one.y < two.y - slack) return -1;
  if (one.y > two.y + slack) return 1;
  if (slack == 0) return 0;
  return exact::CompareTops(CircleOf(first), CircleOf(second));
}

int SweepState::CompareEventTopWith(const HalfEdge* he, const Site* site) const {
  const exact::CircleTop& top = eventHeap[he->eventSlot].top;
  if (top.y - top.error > site->y) return 1;
  if (top.y + top.error < site->y) return -1;
  if (top.error == 0) return 0;
  return exact::CompareTopWith(CircleOf(he), site->y);
}

bool SweepState::ComesBefore(const QueuedEvent& first, const QueuedEvent& second) {
  if (first.y != second.y) return first.y < second.y;
  if (first.x != second.x) return first.x < second.x;
  return first.order > second.order;
}

void SweepState::PlaceEvent(int32_t slot, const QueuedEvent& event) {
  eventHeap[slot] = event;
  event.halfEdge->eventSlot = slot;
}

void SweepState::SiftUp(int32_t slot, QueuedEvent event) {
  while (slot > 0) {
    const int32_t parent = (slot - 1) / 2;
    if (!ComesBefore(event, eventHeap[parent])) break;
    PlaceEvent(slot, eventHeap[parent]);
    slot = parent;
  }
  PlaceEvent(slot, event);
}

void SweepState::SiftDown(int32_t slot, QueuedEvent event) {
  for (;;) {
    int32_t child = 2 * slot + 1;
    if (child >= eventCount) break;
    if (child + 1 < eventCount && ComesBefore(eventHeap[child + 1], eventHeap[child])) ++child;
    if (!ComesBefore(eventHeap[child], event)) break;
    PlaceEvent(slot, eventHeap[child]);
    slot = child;
  }
  PlaceEvent(slot, event);
}

void SweepState::InsertEvent(HalfEdge* he, Vertex* vertex, float priority, exact::CircleTop top) {
  if (eventCount == eventCapacity) {
    const int32_t capacity = 2 * eventCapacity;
    void* grown = std::realloc(eventHeap, sizeof(QueuedEvent) * static_cast<size_t>(capacity));
    if (grown == nullptr) {
      outOfNodes = true;  // the sweep stops after this event
      return;
    }
    eventHeap = static_cast<QueuedEvent*>(grown);
    eventCapacity = capacity;
  }
  he->vertex = vertex;
  ++vertex->refCount;
  he->eventY = priority;
  SiftUp(eventCount++, QueuedEvent{top, he->eventY, vertex->x, eventOrder++, he});
}

// Unlinks he's entry; its vertex and the queue's reference on it stay with he.
void SweepState::TakeEvent(HalfEdge* he) {
  const int32_t slot = he->eventSlot;
  const QueuedEvent last = eventHeap[--eventCount];
  if (slot < eventCount) {
    // The last entry fills the hole; it may belong above or below it.
    if (slot > 0 && ComesBefore(last, eventHeap[(slot - 1) / 2])) {
      SiftUp(slot, last);
    } else {
      SiftDown(slot, last);
    }
  }
  he->eventSlot = -1;
}

void SweepState::DeleteEvent(HalfEdge* he) {
  if (he->vertex == nullptr) return;
  TakeEvent(he);
  ReleaseVertex(he->vertex);
  he->vertex = nullptr;
}

// Whether the float order takes the site before the first queued event: a
// smaller y, or at equal y a strictly smaller x.
bool SweepState::FloatOrderTakesSite(const Site* site) const {
  const QueuedEvent& first = eventHeap[0];
  return site->y < first.y || (site->y == first.y && site->x < first.x);
}

void SweepState::ReleaseVertex(Vertex* v) {
  if (--v->refCount == 0) FreeNode(sitePool, v);
}
