// The circle-event queue: a binary min-heap ordered by (eventY, vertex.x), the
// newest first among equal ones. Pending events are those of neighbouring arcs
// on the beach line, O(sqrt n) of them for usual input, so the heap is small and
// stays in cache; every operation is O(log k) whatever the distribution. (Lists
// in buckets over y degrade to a linear walk when many events share a height,
// as on a grid, where each row's events wait at one y.)
//
// A queued half-edge knows its slot in the heap, so deleting its event is as
// cheap as inserting one, and the queue holds one reference on each vertex.
#include "VoronoiSweep.h"

#include <cstdlib>

bool VoronoiSweep::InitEventQueue() {
  eventCount = 0;
  eventOrder = 0;
  eventCapacity = 4 * sqrtSiteCount;
  eventHeap = static_cast<QueuedEvent*>(std::malloc(sizeof(QueuedEvent) * static_cast<size_t>(eventCapacity)));
  return eventHeap != nullptr;
}

bool VoronoiSweep::ComesBefore(const QueuedEvent& first, const QueuedEvent& second) {
  if (first.y != second.y) return first.y < second.y;
  if (first.x != second.x) return first.x < second.x;
  return first.order > second.order;
}

void VoronoiSweep::PlaceEvent(int32_t slot, const QueuedEvent& event) {
  eventHeap[slot] = event;
  event.halfEdge->eventSlot = slot;
}

void VoronoiSweep::SiftUp(int32_t slot, QueuedEvent event) {
  while (slot > 0) {
    const int32_t parent = (slot - 1) / 2;
    if (!ComesBefore(event, eventHeap[parent])) break;
    PlaceEvent(slot, eventHeap[parent]);
    slot = parent;
  }
  PlaceEvent(slot, event);
}

void VoronoiSweep::SiftDown(int32_t slot, QueuedEvent event) {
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

void VoronoiSweep::InsertEvent(HalfEdge* he, Site* vertex, float offset) {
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
  he->eventY = static_cast<float>(static_cast<double>(vertex->y) + offset);
  SiftUp(eventCount++, QueuedEvent{he->eventY, vertex->x, eventOrder++, he});
}

void VoronoiSweep::DeleteEvent(HalfEdge* he) {
  if (he->vertex == nullptr) return;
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
  ReleaseSite(he->vertex);
  he->vertex = nullptr;
}

EventPoint VoronoiSweep::MinEventPoint() {
  return EventPoint{eventHeap[0].x, eventHeap[0].y};
}

// The queue's reference on the vertex passes to the caller.
HalfEdge* VoronoiSweep::ExtractMinEvent() {
  HalfEdge* first = eventHeap[0].halfEdge;
  const QueuedEvent last = eventHeap[--eventCount];
  if (eventCount > 0) SiftDown(0, last);
  first->eventSlot = -1;
  return first;
}

void VoronoiSweep::ReleaseSite(Site* s) {
  if (--s->refCount == 0) FreeNode(sitePool, s);
}
