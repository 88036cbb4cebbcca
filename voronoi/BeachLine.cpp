// The beach line: a doubly linked list of half-edges between two sentinels, read
// left to right, with a hash index over x that gives every search a start near its
// answer. A half-edge taken off the line is only marked (DeletedMark); the slots
// that still hold it drop it when they are next read, so a deletion costs O(1).
//
// The hash slices xMin..xMax evenly. When that tells nothing (all sites on one x,
// or a cluster squeezed into one slice by a far outlier) it leads to a sentinel,
// and a walk from there would cross the whole line: quadratic time. Those searches
// start instead from a second index over x quantiles of the sites. The side test,
// exact for any sites, changes once along the line, from right-of to not, so the
// walk ends at the same half-edge from either start.
#include "SweepState.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// Reads a slot, dropping a half-edge that has left the line since it was stored;
// the pool takes it back with its last slot.
HalfEdge* LiveSlot(HalfEdge*& slot, NodePool& pool, void (*freeNode)(NodePool&, void*)) {
  HalfEdge* he = slot;
  if (he == nullptr || he->bisector != DeletedMark) return he;
  slot = nullptr;
  if (--he->refCount == 0) freeNode(pool, he);
  return nullptr;
}

void Remember(HalfEdge*& slot, HalfEdge* he) {
  if (slot != nullptr) --slot->refCount;
  slot = he;
  ++he->refCount;
}

}  // namespace

bool SweepState::InitBeachLine() {
  halfEdgePool = NodePool{nullptr, static_cast<int32_t>(sizeof(HalfEdge))};
  beachHashSize = 2 * sqrtSiteCount;
  sitesPassed.store(0, std::memory_order_relaxed);
  beachHash = static_cast<HalfEdge**>(std::calloc(static_cast<size_t>(beachHashSize), sizeof(HalfEdge*)));
  if (beachHash == nullptr || !InitQuantileIndex()) return false;
  leftEnd = CreateHalfEdge(nullptr, 0);
  rightEnd = CreateHalfEdge(nullptr, 0);
  if (leftEnd == nullptr || rightEnd == nullptr) return false;
  leftEnd->left = nullptr;
  leftEnd->right = rightEnd;
  rightEnd->left = leftEnd;
  rightEnd->right = nullptr;
  // The end slots hold the sentinels for good; their holding is not counted.
  beachHash[0] = leftEnd;
  beachHash[beachHashSize - 1] = rightEnd;
  return true;
}

HalfEdge* SweepState::CreateHalfEdge(Bisector* bisector, int side) {
  HalfEdge* he = static_cast<HalfEdge*>(AllocNode(halfEdgePool));
  if (he == nullptr) return nullptr;
  he->bisector = bisector;
  he->side = static_cast<int8_t>(side);
  he->eventSlot = -1;
  he->vertex = nullptr;
  he->refCount = 0;
  return he;
}

void SweepState::InsertHalfEdge(HalfEdge* after, HalfEdge* he) {
  he->left = after;
  he->right = after->right;
  after->right->left = he;
  after->right = he;
}

// A half-edge that slots still hold keeps its links and stays marked until the
// last of them is read (HashSlot); one that no slot holds and no event names can
// be reused at once, which keeps the pool from growing with every event.
void SweepState::DeleteHalfEdge(HalfEdge* he) {
  he->left->right = he->right;
  he->right->left = he->left;
  he->bisector = DeletedMark;
  if (he->refCount == 0) FreeNode(halfEdgePool, he);
}

HalfEdge* SweepState::HashSlot(int slot) {
  if (slot < 0 || slot >= beachHashSize) return nullptr;
  return LiveSlot(beachHash[slot], halfEdgePool, FreeNode);
}

// Slot bounds from a sample of the sites' x: the sites are in y order, so an
// even stride through them samples x without bias for any usual input.
bool SweepState::InitQuantileIndex() {
  const int32_t boundCount = beachHashSize - 1;
  const int32_t sampleCount = std::min(siteCount, 8 * beachHashSize);
  quantileBounds = static_cast<float*>(std::malloc(sizeof(float) * static_cast<size_t>(boundCount + sampleCount)));
  quantileSlots = static_cast<HalfEdge**>(std::calloc(static_cast<size_t>(beachHashSize), sizeof(HalfEdge*)));
  if (quantileBounds == nullptr || quantileSlots == nullptr) return false;
  float* sample = quantileBounds + boundCount;
  for (int32_t i = 0; i < sampleCount; ++i) {
    sample[i] = sites[static_cast<int64_t>(i) * siteCount / sampleCount].x;
  }
  std::sort(sample, sample + sampleCount);
  for (int32_t i = 0; i < boundCount; ++i) {
    quantileBounds[i] = sampleCount > 0 ? sample[static_cast<int64_t>(i + 1) * sampleCount / beachHashSize] : 0.0f;
  }
  return true;
}

// The half-edge last found near p's quantile, or null while none is known.
HalfEdge* SweepState::QuantileStart(const Site* p, int& slot) {
  slot = static_cast<int>(std::upper_bound(quantileBounds, quantileBounds + beachHashSize - 1, p->x) -
                          quantileBounds);
  for (int k = 0; k < beachHashSize; ++k) {
    if (slot - k >= 0) {
      if (HalfEdge* he = LiveSlot(quantileSlots[slot - k], halfEdgePool, FreeNode)) return he;
    }
    if (k > 0 && slot + k < beachHashSize) {
      if (HalfEdge* he = LiveSlot(quantileSlots[slot + k], halfEdgePool, FreeNode)) return he;
    }
    if (slot - k < 0 && slot + k >= beachHashSize) break;
  }
  return nullptr;
}

// Slot of p.x among beachHashSize equal slices of xMin..xMax. All sites on one
// x make the quotient 0/0; that NaN, like anything below 0, means slot 0.
int SweepState::BeachBucket(const Site* p) const {
  const double q = (static_cast<double>(p->x) - xMin) / static_cast<double>(deltaX) * beachHashSize;
  if (!(q >= 0.0)) return 0;
  if (q >= beachHashSize) return beachHashSize - 1;
  return static_cast<int>(q);
}

// The sweep searches once for each site it takes, in order (again for one that
// waits for an overdue event); the site's place in that order counts the sites
// passed.
HalfEdge* SweepState::FindLeftBoundary(const Site* p) {
  if (!std::less<const Site*>()(p, sites) && std::less<const Site*>()(p, sites + siteCount)) {
    sitesPassed.store(static_cast<int32_t>(p - sites) + 1, std::memory_order_relaxed);
  }
  const int bucket = BeachBucket(p);
  HalfEdge* start = HashSlot(bucket);
  // Ends at the latest at slot 0 or the last slot, which hold the sentinels.
  for (int k = 1; start == nullptr; ++k) {
    start = HashSlot(bucket - k);
    if (start == nullptr) start = HashSlot(bucket + k);
  }

  HalfEdge* he;
  int quantileSlot = -1;
  HalfEdge* quantileStart = nullptr;
  if (start == leftEnd || start == rightEnd) quantileStart = QuantileStart(p, quantileSlot);
  if (quantileStart != nullptr) {
    he = WalkToLeftBoundary(quantileStart, p);
  } else {
    he = WalkToLeftBoundary(start, p);
  }

  if (bucket > 0 && bucket < beachHashSize - 1) Remember(beachHash[bucket], he);
  // A sentinel tells the quantile index nothing the hash does not already say.
  if (quantileSlot >= 0 && he != leftEnd) Remember(quantileSlots[quantileSlot], he);
  return he;
}

// The half-edge immediately left of p: leftEnd, or the rightmost half-edge that
// has p to its right. Both walks step before they test, so neither asks the side
// test about a sentinel or repeats it for the start.
HalfEdge* SweepState::WalkToLeftBoundary(HalfEdge* he, const Site* p) const {
  if (he == leftEnd || (he != rightEnd && IsRightOf(he, p))) {
    do {
      he = he->right;
    } while (he != rightEnd && IsRightOf(he, p));
    return he->left;
  }
  do {
    he = he->left;
  } while (he != leftEnd && !IsRightOf(he, p));
  return he;
}
