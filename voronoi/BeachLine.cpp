// The beach line: a doubly linked list of half-edges between two sentinels, read
// left to right, with a hash index over x that gives every search a start near its
// answer. A half-edge taken off the line is only marked (DeletedMark); the slots
// that still hold it drop it when they are next read, so a deletion costs O(1).
#include "VoronoiSweep.h"

#include <cstdlib>

bool VoronoiSweep::InitBeachLine() {
  halfEdgePool = NodePool{nullptr, static_cast<int32_t>(sizeof(HalfEdge))};
  beachHashSize = 2 * sqrtSiteCount;
  beachHash = static_cast<HalfEdge**>(std::calloc(static_cast<size_t>(beachHashSize), sizeof(HalfEdge*)));
  if (beachHash == nullptr) return false;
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

HalfEdge* VoronoiSweep::CreateHalfEdge(Bisector* bisector, int side) {
  HalfEdge* he = static_cast<HalfEdge*>(AllocNode(halfEdgePool));
  if (he == nullptr) return nullptr;
  he->bisector = bisector;
  he->side = static_cast<int8_t>(side);
  he->nextEvent = nullptr;
  he->vertex = nullptr;
  he->refCount = 0;
  return he;
}

void VoronoiSweep::InsertHalfEdge(HalfEdge* after, HalfEdge* he) {
  he->left = after;
  he->right = after->right;
  after->right->left = he;
  after->right = he;
}

// The half-edge keeps its own links and its slots; see HashSlot.
void VoronoiSweep::DeleteHalfEdge(HalfEdge* he) {
  he->left->right = he->right;
  he->right->left = he->left;
  he->bisector = DeletedMark;
}

HalfEdge* VoronoiSweep::HashSlot(int slot) {
  if (slot < 0 || slot >= beachHashSize) return nullptr;
  HalfEdge* he = beachHash[slot];
  if (he == nullptr || he->bisector != DeletedMark) return he;
  beachHash[slot] = nullptr;
  if (--he->refCount == 0) FreeNode(halfEdgePool, he);
  return nullptr;
}

// Slot of p.x among beachHashSize equal slices of xMin..xMax. All sites on one
// x make the quotient 0/0; that NaN, like anything below 0, means slot 0.
int VoronoiSweep::BeachBucket(const Site* p) const {
  const double q = (static_cast<double>(p->x) - xMin) / static_cast<double>(deltaX) * beachHashSize;
  if (!(q >= 0.0)) return 0;
  if (q >= beachHashSize) return beachHashSize - 1;
  return static_cast<int>(q);
}

HalfEdge* VoronoiSweep::FindLeftBoundary(const Site* p) {
  const int bucket = BeachBucket(p);
  HalfEdge* he = HashSlot(bucket);
  // Ends at the latest at slot 0 or the last slot, which hold the sentinels.
  for (int k = 1; he == nullptr; ++k) {
    he = HashSlot(bucket - k);
    if (he == nullptr) he = HashSlot(bucket + k);
  }

  if (he == leftEnd || (he != rightEnd && IsRightOf(he, p))) {
    do {
      he = he->right;
    } while (he != rightEnd && IsRightOf(he, p));
    he = he->left;
  } else {
    do {
      he = he->left;
    } while (he != leftEnd && !IsRightOf(he, p));
  }

  if (bucket > 0 && bucket < beachHashSize - 1) {
    if (beachHash[bucket] != nullptr) --beachHash[bucket]->refCount;
    beachHash[bucket] = he;
    ++he->refCount;
  }
  return he;
}
