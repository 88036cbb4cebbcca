// BeachLine: the list, its hash and its quantile index.
//
// The hash slices xMin..xMin + deltaX evenly. When that tells nothing (all sites
// on one x, or a cluster squeezed into one slice by a far outlier) it leads to a
// sentinel, and a walk from there would cross the whole line: quadratic time.
// Those searches start instead from a second index over x quantiles of the
// sites. The side test, exact for any sites, changes once along the line, from
// right-of to not, so the walk ends at the same half-edge from either start.
#include "BeachLine.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "ExactPredicates.h"

namespace {

// Reads a slot, dropping a half-edge that has left the line since it was stored;
// the pool takes it back with its last slot.
HalfEdge* LiveSlot(HalfEdge*& slot, NodePool& pool) {
  HalfEdge* he = slot;
  if (he == nullptr || he->bisector != DeletedMark) return he;
  slot = nullptr;
  if (--he->refCount == 0) FreeNode(pool, he);
  return nullptr;
}

void Remember(HalfEdge*& slot, HalfEdge* he) {
  if (slot != nullptr) --slot->refCount;
  slot = he;
  ++he->refCount;
}

// Whether p lies right of the breakpoint that a half-edge other than a sentinel
// traces: the meeting of the arcs of its left and right sites on the sweep line
// through p.
bool IsRightOf(const HalfEdge* he, const Site* p) {
  const Bisector* e = he->bisector;
  return exact::IsRightOfBreakpoint(*e->region[he->side], *e->region[1 - he->side], *p);
}

}  // namespace

bool BeachLine::Reset(const Site* sortedSites, int32_t sortedCount, int32_t slots, float low, float width,
                      NodePool& halfEdges, HalfEdge* left, HalfEdge* right) {
  Release();
  sites = sortedSites;
  siteCount = sortedCount;
  hashSize = slots;
  xMin = low;
  deltaX = width;
  pool = &halfEdges;
  sitesPassed.store(0, std::memory_order_relaxed);
  hash = static_cast<HalfEdge**>(std::calloc(static_cast<size_t>(hashSize), sizeof(HalfEdge*)));
  if (hash == nullptr || !InitQuantileIndex()) return false;
  leftEnd = left;
  rightEnd = right;
  leftEnd->left = nullptr;
  leftEnd->right = rightEnd;
  rightEnd->left = leftEnd;
  rightEnd->right = nullptr;
  // The end slots hold the sentinels for good; their holding is not counted.
  hash[0] = leftEnd;
  hash[hashSize - 1] = rightEnd;
  return true;
}

void BeachLine::Release() {
  std::free(hash);
  hash = nullptr;
  std::free(quantileBounds);
  quantileBounds = nullptr;
  std::free(quantileSlots);
  quantileSlots = nullptr;
}

void BeachLine::Insert(HalfEdge* after, HalfEdge* he) {
  he->left = after;
  he->right = after->right;
  after->right->left = he;
  after->right = he;
}

// A half-edge that slots still hold keeps its links and stays marked until the
// last of them is read (HashSlot); one that no slot holds and no event names can
// be reused at once, which keeps the pool from growing with every event.
void BeachLine::Delete(HalfEdge* he) {
  he->left->right = he->right;
  he->right->left = he->left;
  he->bisector = DeletedMark;
  if (he->refCount == 0) FreeNode(*pool, he);
}

HalfEdge* BeachLine::HashSlot(int slot) {
  if (slot < 0 || slot >= hashSize) return nullptr;
  return LiveSlot(hash[slot], *pool);
}

// Slot bounds from a sample of the sites' x: the sites are in y order, so an
// even stride through them samples x without bias for any usual input.
bool BeachLine::InitQuantileIndex() {
  const int32_t boundCount = hashSize - 1;
  const int32_t sampleCount = std::min(siteCount, 8 * hashSize);
  quantileBounds = static_cast<float*>(std::malloc(sizeof(float) * static_cast<size_t>(boundCount + sampleCount)));
  quantileSlots = static_cast<HalfEdge**>(std::calloc(static_cast<size_t>(hashSize), sizeof(HalfEdge*)));
  if (quantileBounds == nullptr || quantileSlots == nullptr) return false;
  float* sample = quantileBounds + boundCount;
  for (int32_t i = 0; i < sampleCount; ++i) {
    sample[i] = sites[static_cast<int64_t>(i) * siteCount / sampleCount].x;
  }
  std::sort(sample, sample + sampleCount);
  for (int32_t i = 0; i < boundCount; ++i) {
    quantileBounds[i] = sampleCount > 0 ? sample[static_cast<int64_t>(i + 1) * sampleCount / hashSize] : 0.0f;
  }
  return true;
}

// The half-edge last found near p's quantile, or null while none is known.
HalfEdge* BeachLine::QuantileStart(const Site* p, int& slot) {
  slot = static_cast<int>(std::upper_bound(quantileBounds, quantileBounds + hashSize - 1, p->x) - quantileBounds);
  for (int k = 0; k < hashSize; ++k) {
    if (slot - k >= 0) {
      if (HalfEdge* he = LiveSlot(quantileSlots[slot - k], *pool)) return he;
    }
    if (k > 0 && slot + k < hashSize) {
      if (HalfEdge* he = LiveSlot(quantileSlots[slot + k], *pool)) return he;
    }
    if (slot - k < 0 && slot + k >= hashSize) break;
  }
  return nullptr;
}

// Slot of p.x among hashSize equal slices of xMin..xMin + deltaX. All sites on
// one x make the quotient 0/0; that NaN, like anything below 0, means slot 0.
int BeachLine::Bucket(const Site* p) const {
  const double q = (static_cast<double>(p->x) - xMin) / static_cast<double>(deltaX) * hashSize;
  if (!(q >= 0.0)) return 0;
  if (q >= hashSize) return hashSize - 1;
  return static_cast<int>(q);
}

// The sweep searches once for each site it takes, in order (again for one that
// waits for an overdue event); the site's place in that order counts the sites
// passed.
HalfEdge* BeachLine::FindLeftBoundary(const Site* p) {
  if (!std::less<const Site*>()(p, sites) && std::less<const Site*>()(p, sites + siteCount)) {
    sitesPassed.store(static_cast<int32_t>(p - sites) + 1, std::memory_order_relaxed);
  }
  const int bucket = Bucket(p);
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

  if (bucket > 0 && bucket < hashSize - 1) Remember(hash[bucket], he);
  // A sentinel tells the quantile index nothing the hash does not already say.
  if (quantileSlot >= 0 && he != leftEnd) Remember(quantileSlots[quantileSlot], he);
  return he;
}

// The half-edge immediately left of p: leftEnd, or the rightmost half-edge that
// has p to its right. Both walks step before they test, so neither asks the side
// test about a sentinel or repeats it for the start.
HalfEdge* BeachLine::WalkToLeftBoundary(HalfEdge* he, const Site* p) const {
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
