// The circle-event queue: buckets over y, each a singly linked list sorted by
// (eventY, vertex.x), newest first among equals. A half-edge is its own queue
// entry, so queuing allocates nothing; eventMinBucket is a lower bound on the
// first non-empty bucket and makes the minimum cheap to find.
//
// Any bucket rule that never puts a higher y in a lower bucket takes the events
// in the same order, as long as no priority is NaN. The buckets of equal height
// over yMin..yMax fail when a few far sites stretch that range: every event of
// the rest lands in one bucket and each insertion walks them all. So where the
// sites' coordinates are small enough that no priority can overflow (and so none
// can be NaN), the bucket bounds follow y quantiles of the sites instead, with
// more and so shorter buckets.
#include "VoronoiSweep.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A vertex lies within about 1e10 times the largest coordinate of its sites
// (bisectors count as parallel below a determinant of 1e-10), so up to this
// size every priority is a finite float.
constexpr float kLargestQuantileCoordinate = 1e18f;

constexpr int32_t kQuantileBucketsPerSqrtSite = 16;

}  // namespace

bool VoronoiSweep::InitEventQueue() {
  const float largest = std::max(std::max(std::fabs(xMin), std::fabs(xMax)), std::max(std::fabs(yMin), std::fabs(yMax)));
  const bool quantiles = largest <= kLargestQuantileCoordinate;
  eventBucketCount = (quantiles ? kQuantileBucketsPerSqrtSite : 4) * sqrtSiteCount;
  eventCount = 0;
  eventMinBucket = 0;
  eventBuckets = static_cast<HalfEdge*>(std::calloc(static_cast<size_t>(eventBucketCount), sizeof(HalfEdge)));
  if (eventBuckets == nullptr) return false;
  if (!quantiles) return true;
  eventBounds = static_cast<float*>(std::malloc(sizeof(float) * static_cast<size_t>(eventBucketCount - 1)));
  if (eventBounds == nullptr) return false;
  // The sites are in y order already.
  for (int32_t i = 0; i < eventBucketCount - 1; ++i) {
    eventBounds[i] = siteCount > 0 ? sites[static_cast<int64_t>(i + 1) * siteCount / eventBucketCount].y : 0.0f;
  }
  return true;
}

// With buckets of equal height the clamp applies to the real quotient: one beyond
// the int range (a huge circle of nearly collinear sites) is the last bucket, NaN
// (deltaY 0) is 0.
int VoronoiSweep::EventBucket(float y) {
  int bucket;
  if (eventBounds != nullptr) {
    bucket = static_cast<int>(std::upper_bound(eventBounds, eventBounds + eventBucketCount - 1, y) - eventBounds);
  } else {
    const double q = (static_cast<double>(y) - yMin) / static_cast<double>(deltaY) * eventBucketCount;
    if (!(q >= 0.0)) {
      bucket = 0;
    } else if (q >= eventBucketCount) {
      bucket = eventBucketCount - 1;
    } else {
      bucket = static_cast<int>(q);
    }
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
