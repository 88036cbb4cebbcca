// The circle-event queue: buckets over the sites' y range, each a singly linked
// list sorted by (eventY, vertex.x), newest first among equals. A half-edge is
// its own queue entry, so queuing allocates nothing; eventMinBucket is a lower
// bound on the first non-empty bucket and makes the minimum cheap to find.
#include "VoronoiSweep.h"

#include <cstdlib>

bool VoronoiSweep::InitEventQueue() {
  eventBucketCount = 4 * sqrtSiteCount;
  eventCount = 0;
  eventMinBucket = 0;
  eventBuckets = static_cast<HalfEdge*>(std::calloc(static_cast<size_t>(eventBucketCount), sizeof(HalfEdge)));
  return eventBuckets != nullptr;
}

// The clamp applies to the real quotient: one beyond the int range (a huge
// circle of nearly collinear sites) is the last bucket, NaN (deltaY 0) is 0.
int VoronoiSweep::EventBucket(float y) {
  const double q = (static_cast<double>(y) - yMin) / static_cast<double>(deltaY) * eventBucketCount;
  int bucket;
  if (!(q >= 0.0)) {
    bucket = 0;
  } else if (q >= eventBucketCount) {
    bucket = eventBucketCount - 1;
  } else {
    bucket = static_cast<int>(q);
  }
  if (bucket < eventMinBucket) eventMinBucket = bucket;
  return bucket;
}

void VoronoiSweep::InsertEvent(HalfEdge* he, Site* vertex, float offset) {
  he->vertex = vertex;
  ++vertex->refCount;
  he->eventY = static_cast<float>(static_cast<double>(vertex->y) + offset);
  HalfEdge* previous = &eventBuckets[EventBucket(he->eventY)];
  HalfEdge* next;
  while ((next = previous->nextEvent) != nullptr &&
         (he->eventY > next->eventY || (he->eventY == next->eventY && vertex->x > next->vertex->x))) {
    previous = next;
  }
  he->nextEvent = previous->nextEvent;
  previous->nextEvent = he;
  ++eventCount;
}

void VoronoiSweep::DeleteEvent(HalfEdge* he) {
  if (he->vertex == nullptr) return;
  HalfEdge* previous = &eventBuckets[EventBucket(he->eventY)];
  while (previous->nextEvent != he) previous = previous->nextEvent;
  previous->nextEvent = he->nextEvent;
  --eventCount;
  ReleaseSite(he->vertex);
  he->vertex = nullptr;
}

EventPoint VoronoiSweep::MinEventPoint() {
  while (eventBuckets[eventMinBucket].nextEvent == nullptr) ++eventMinBucket;
  const HalfEdge* first = eventBuckets[eventMinBucket].nextEvent;
  return EventPoint{first->vertex->x, first->eventY};
}

// The queue's reference on the vertex passes to the caller.
HalfEdge* VoronoiSweep::ExtractMinEvent() {
  HalfEdge* first = eventBuckets[eventMinBucket].nextEvent;
  eventBuckets[eventMinBucket].nextEvent = first->nextEvent;
  --eventCount;
  return first;
}

void VoronoiSweep::ReleaseSite(Site* s) {
  if (--s->refCount == 0) FreeNode(sitePool, s);
}
