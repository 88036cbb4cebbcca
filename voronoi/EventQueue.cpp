// The circle-event queue: buckets over y, each a singly linked list sorted by
// (eventY, vertex.x), newest first among equals. A half-edge is its own queue
// entry, so queuing allocates nothing; eventMinBucket is a lower bound on the
// first non-empty bucket and makes the minimum cheap to find.
//
// The bucket bounds follow y quantiles of the sites. Buckets of equal height over
// yMin..yMax would fail when a few far sites stretch that range: every event of
// the rest would land in one bucket and each insertion walk them all. Any rule
// that never puts a higher y in a lower bucket takes the events in the same
// order, and no priority is NaN here: the sites' coordinates are at most 2^50
// (see ScaleIntoSafeRange), and a vertex lies within about 1e10 times that.
#include "VoronoiSweep.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Sites per bucket: sqrt(n) / 16, so the events pending just above the sweep
// line spread over short lists.
constexpr int32_t kBucketsPerSqrtSite = 16;

}  // namespace

bool VoronoiSweep::InitEventQueue() {
  eventBucketCount = kBucketsPerSqrtSite * sqrtSiteCount;
  eventCount = 0;
  eventMinBucket = 0;
  eventBuckets = static_cast<HalfEdge*>(std::calloc(static_cast<size_t>(eventBucketCount), sizeof(HalfEdge)));
  eventBounds = static_cast<float*>(std::malloc(sizeof(float) * static_cast<size_t>(eventBucketCount - 1)));
  if (eventBuckets == nullptr || eventBounds == nullptr) return false;
  // The sites are in y order already.
  for (int32_t i = 0; i < eventBucketCount - 1; ++i) {
    eventBounds[i] = siteCount > 0 ? sites[static_cast<int64_t>(i + 1) * siteCount / eventBucketCount].y : 0.0f;
  }
  return true;
}

int VoronoiSweep::EventBucket(float y) {
  const int bucket =
      static_cast<int>(std::upper_bound(eventBounds, eventBounds + eventBucketCount - 1, y) - eventBounds);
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
