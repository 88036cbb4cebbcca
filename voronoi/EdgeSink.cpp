// EdgeSink: clipping a finished bisector to the rectangle, and the result list.
//
// An a == 1 bisector (x = c - b*y) is clipped along y first and then along x, a
// b == 1 one (y = c - a*x) along x and then y. Of a known end vertex only the
// coordinate along the clipping axis is used; the other one is always computed
// from the line and rounded to float, so both ends of a segment lie on the same
// float line whatever the vertex's own rounding was; a coordinate so computed is
// finally held inside the rectangle. The list reads from the newest segment to
// the oldest.
#include "EdgeSink.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>

#include "ExactPredicates.h"
#include "LargeMemory.h"

// The result list is a stack of blocks, read from the newest edge back to the
// oldest: a link per edge would cost as much again as its coordinates, and a
// heap allocation per edge more than that. The sites of the edges take a third
// of the memory, so a sink for edges without them keeps none. Blocks start at
// kSegmentsPerBlock segments and double until one fills two or four huge pages
// (LargeMemory), the size every later one has.
struct SegmentEnds {
  float x1, y1, x2, y2;
};

struct SitePair {
  int32_t left, right;
};

struct SegmentBlock {
  SegmentBlock* older;  // the block filled before this one
  int32_t count;        // segments used, from the front
  int32_t capacity;
  SegmentEnds* ends;    // capacity of them, in the same allocation after the block
  SitePair* sites;      // capacity of them after the ends, or null
};

namespace {

constexpr int32_t kSegmentsPerBlock = 4096;

double Wide(float value) { return static_cast<double>(value); }

float Round(double value) { return static_cast<float>(value); }

// A coordinate recomputed from a line nearly parallel to a side can round past
// the rectangle; an end that the clamps put on a side belongs inside it.
float Clamp(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }

}  // namespace

EdgeSink::EdgeSink(Sites sites, VertexRule rule) : withSites(sites == Sites::Kept), rule(rule) {}

EdgeSink::~EdgeSink() { Clear(); }

void EdgeSink::Begin(const SweepFrame& sweepFrame) {
  Clear();
  frame = sweepFrame;
}

void EdgeSink::Discard() { Clear(); }

void EdgeSink::Bisector(const FinishedBisector& e) {
  if (rule == VertexRule::Circumcentre) {
    ClipExactly(e);
    return;
  }
  const float left = frame.minX;
  const float right = frame.maxX;
  const float bottom = frame.minY;
  const float top = frame.maxY;
  const float a = e.a;
  const float b = e.b;
  const float c = e.c;

  // P bounds the segment from below (a == 1) or the left (b == 1), Q from above or the right.
  const bool swapEnds = a == 1.0f && LeansRight(e);
  const SweepPoint* p = swapEnds ? e.end[1] : e.end[0];
  const SweepPoint* q = swapEnds ? e.end[0] : e.end[1];

  float x1, y1, x2, y2;
  if (a == 1.0f) {
    y1 = bottom;
    if (p != nullptr && p->y > bottom) y1 = p->y;
    if (y1 > top) y1 = top;
    x1 = Round(Wide(c) - Wide(b) * y1);
    y2 = top;
    if (q != nullptr && q->y < top) y2 = q->y;
    if (y2 < bottom) y2 = bottom;
    x2 = Round(Wide(c) - Wide(b) * y2);
    if ((x1 > right && x2 > right) || (x1 < left && x2 < left)) return;
    if (x1 > right) { x1 = right; y1 = Round((Wide(c) - x1) / b); }
    if (x1 < left) { x1 = left; y1 = Round((Wide(c) - x1) / b); }
    if (x2 > right) { x2 = right; y2 = Round((Wide(c) - x2) / b); }
    if (x2 < left) { x2 = left; y2 = Round((Wide(c) - x2) / b); }
    y1 = Clamp(y1, bottom, top);
    y2 = Clamp(y2, bottom, top);
  } else {
    x1 = left;
    if (p != nullptr && p->x > left) x1 = p->x;
    if (x1 > right) x1 = right;
    y1 = Round(Wide(c) - Wide(a) * x1);
    x2 = right;
    if (q != nullptr && q->x < right) x2 = q->x;
    if (x2 < left) x2 = left;
    y2 = Round(Wide(c) - Wide(a) * x2);
    if ((y1 > top && y2 > top) || (y1 < bottom && y2 < bottom)) return;
    if (y1 > top) { y1 = top; x1 = Round((Wide(c) - y1) / a); }
    if (y1 < bottom) { y1 = bottom; x1 = Round((Wide(c) - y1) / a); }
    if (y2 > top) { y2 = top; x2 = Round((Wide(c) - y2) / a); }
    if (y2 < bottom) { y2 = bottom; x2 = Round((Wide(c) - y2) / a); }
    x1 = Clamp(x1, left, right);
    x2 = Clamp(x2, left, right);
  }
  Push(x1, y1, x2, y2, e);
}

// The bisector runs from end[0] to end[1] along (dy, -dx), (dx, dy) being
// site[1] - site[0]: site[1] comes later in sweep order, so dy >= 0, and of two
// sites on one y the left one is site[0], whose vertical line has end[0]
// above. Along it a point sits at t = (point - midpoint) . direction / |direction|^2.
// A vertex in the rectangle is an end as it is; elsewhere the sides cut the
// range of t (Liang and Barsky), and a cut end is the exact crossing with the
// side that cut it. The double t only chooses the side; near a corner either
// side's crossing, held to the rectangle, is that corner within a float step.
void EdgeSink::ClipExactly(const FinishedBisector& e) {
  const float low[2] = {frame.minX, frame.minY}, high[2] = {frame.maxX, frame.maxY};
  const SweepPoint& s0 = *e.site[0];
  const SweepPoint& s1 = *e.site[1];
  const double direction[2] = {Wide(s1.y) - s0.y, Wide(s0.x) - s1.x};
  const double middle[2] = {(Wide(s0.x) + s1.x) / 2, (Wide(s0.y) + s1.y) / 2};
  const double length2 = direction[0] * direction[0] + direction[1] * direction[1];
  const auto inside = [&](const SweepPoint* v) {
    return v != nullptr && v->x >= low[0] && v->x <= high[0] && v->y >= low[1] && v->y <= high[1];
  };
  const auto along = [&](const SweepPoint* v) {
    return ((Wide(v->x) - middle[0]) * direction[0] + (Wide(v->y) - middle[1]) * direction[1]) / length2;
  };
  // Per end: the t it has, and what fixes it there: a vertex (-1) or a side
  // (axis 0 for x, 1 for y; which of its two values in `sideAt`).
  struct End {
    double t;
    int axis;
    float sideAt;
  };
  End from{e.end[0] != nullptr ? along(e.end[0]) : -HUGE_VAL, -1, 0};
  End to{e.end[1] != nullptr ? along(e.end[1]) : HUGE_VAL, -1, 0};
  const bool fromFixed = inside(e.end[0]), toFixed = inside(e.end[1]);
  for (int axis = 0; axis < 2; ++axis) {
    if (direction[axis] == 0) {
      if (middle[axis] < low[axis] || middle[axis] > high[axis]) return;
      continue;
    }
    const double atLow = (low[axis] - middle[axis]) / direction[axis];
    const double atHigh = (high[axis] - middle[axis]) / direction[axis];
    const bool lowFirst = atLow < atHigh;
    const End enter{lowFirst ? atLow : atHigh, axis, lowFirst ? low[axis] : high[axis]};
    const End leave{lowFirst ? atHigh : atLow, axis, lowFirst ? high[axis] : low[axis]};
    if (!fromFixed && enter.t > from.t) from = enter;
    if (!toFixed && leave.t < to.t) to = leave;
  }
  if (!fromFixed && !toFixed && from.t > to.t) return;
  float ends[2][2];
  const SweepPoint* vertices[2] = {e.end[0], e.end[1]};
  const End* chosen[2] = {&from, &to};
  for (int k = 0; k < 2; ++k) {
    const End& end = *chosen[k];
    float x, y;
    if (end.axis < 0) {
      x = vertices[k]->x;
      y = vertices[k]->y;
    } else if (end.axis == 0) {
      x = end.sideAt;
      y = exact::BisectorYAt(s0, s1, x);
    } else {
      y = end.sideAt;
      x = exact::BisectorXAt(s0, s1, y);
    }
    ends[k][0] = Clamp(x, low[0], high[0]);
    ends[k][1] = Clamp(y, low[1], high[1]);
  }
  // The lower end first where the line is closer to vertical, else the left
  // one, as the float clip has them.
  const int first = e.a == 1.0f ? (ends[0][1] > ends[1][1] ? 1 : 0) : (ends[0][0] > ends[1][0] ? 1 : 0);
  Push(ends[first][0], ends[first][1], ends[1 - first][0], ends[1 - first][1], e);
}

// Which site lies left of the segment is read off the segment as written: the
// cross product of its direction with the step from one site to the other is
// their distance times its length, far from any rounding, for every segment
// whose direction its float ends still carry.
void EdgeSink::Push(float x1, float y1, float x2, float y2, const FinishedBisector& e) {
  if (segments == nullptr || segments->count == segments->capacity) NewBlock();
  const int32_t slot = segments->count++;
  segments->ends[slot] = SegmentEnds{x1, y1, x2, y2};
  storedEdges.store(storedEdges.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  if (segments->sites == nullptr) return;
  const SweepPoint* s0 = e.site[0];
  const SweepPoint* s1 = e.site[1];
  const double cross = (Wide(x2) - x1) * (Wide(s0->y) - s1->y) - (Wide(y2) - y1) * (Wide(s0->x) - s1->x);
  const bool firstOnLeft = cross > 0;
  segments->sites[slot] = SitePair{firstOnLeft ? s0->number : s1->number, firstOnLeft ? s1->number : s0->number};
}

// Out of memory throws, as a failed new does.
void EdgeSink::NewBlock() {
  const size_t segmentBytes = sizeof(SegmentEnds) + (withSites ? sizeof(SitePair) : 0);
  const size_t largeBytes = (withSites ? 4 : 2) * kHugePageBytes;
  const size_t largeCapacity = (largeBytes - sizeof(SegmentBlock)) / segmentBytes;
  const size_t capacity = segments == nullptr ? kSegmentsPerBlock
                                              : std::min(2 * static_cast<size_t>(segments->capacity), largeCapacity);
  const size_t bytes = sizeof(SegmentBlock) + capacity * segmentBytes;
  void* memory = capacity == largeCapacity ? AllocateLarge(bytes) : std::malloc(bytes);
  if (memory == nullptr) throw std::bad_alloc();
  SegmentBlock* block = static_cast<SegmentBlock*>(memory);
  block->older = segments;
  block->count = 0;
  block->capacity = static_cast<int32_t>(capacity);
  block->ends = reinterpret_cast<SegmentEnds*>(block + 1);
  block->sites = withSites ? reinterpret_cast<SitePair*>(block->ends + capacity) : nullptr;
  segments = block;
}

// The cursor goes with the list, so a walk never reads a freed segment.
void EdgeSink::Clear() {
  while (segments != nullptr) {
    SegmentBlock* older = segments->older;
    std::free(segments);
    segments = older;
  }
  cursor = nullptr;
  cursorIndex = 0;
  storedEdges.store(0, std::memory_order_relaxed);
}

void EdgeSink::ResetIterator() {
  cursor = segments;
  cursorIndex = segments != nullptr ? segments->count : 0;
}

bool EdgeSink::NextEdge(Edge& edge) {
  while (cursor != nullptr && cursorIndex == 0) {
    cursor = cursor->older;
    cursorIndex = cursor != nullptr ? cursor->count : 0;
  }
  if (cursor == nullptr) return false;
  const int32_t slot = --cursorIndex;
  const SegmentEnds& ends = cursor->ends[slot];
  const SitePair sites = cursor->sites != nullptr ? cursor->sites[slot] : SitePair{-1, -1};
  edge = Edge{ends.x1, ends.y1, ends.x2, ends.y2, sites.left, sites.right};
  if (frame.scaleExponent != 0) {
    const int exponent = -frame.scaleExponent;
    edge.x1 = Clamp(std::ldexp(edge.x1, exponent), frame.unscaledMinX, frame.unscaledMaxX);
    edge.y1 = Clamp(std::ldexp(edge.y1, exponent), frame.unscaledMinY, frame.unscaledMaxY);
    edge.x2 = Clamp(std::ldexp(edge.x2, exponent), frame.unscaledMinX, frame.unscaledMaxX);
    edge.y2 = Clamp(std::ldexp(edge.y2, exponent), frame.unscaledMinY, frame.unscaledMaxY);
  }
  // A point has no sides; its sites are named in a fixed order instead.
  if (edge.x1 == edge.x2 && edge.y1 == edge.y2 && edge.left > edge.right) std::swap(edge.left, edge.right);
  return true;
}
