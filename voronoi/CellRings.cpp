// CellRings: sides indexed by site, then one walk per cell.
#include "CellRings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "ExactPredicates.h"
#include "SweepRecords.h"

namespace {

bool operator==(RingPoint p, RingPoint q) { return p.x == q.x && p.y == q.y; }

double Cross(RingPoint a, RingPoint b, RingPoint c) {
  return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - b.y) -
         (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - b.x);
}

double Dot(RingPoint a, RingPoint b, RingPoint c) {
  return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.x) - b.x) +
         (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.y) - b.y);
}

// Drops repeated vertices and vertices where the ring turns straight back, until
// neither is left: the rounded ends of tiny sides make both.
void Tidy(std::vector<RingPoint>& ring) {
  bool changed = true;
  while (changed && ring.size() >= 3) {
    changed = false;
    size_t kept = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
      if (kept > 0 && ring[kept - 1] == ring[i]) continue;
      ring[kept++] = ring[i];
    }
    while (kept > 1 && ring[kept - 1] == ring[0]) --kept;
    changed = kept != ring.size();
    ring.resize(kept);
    for (size_t i = 0; ring.size() >= 3 && i < ring.size(); ++i) {
      const RingPoint a = ring[(i + ring.size() - 1) % ring.size()];
      const RingPoint b = ring[i];
      const RingPoint c = ring[(i + 1) % ring.size()];
      if (Cross(a, b, c) == 0 && Dot(a, b, c) <= 0) {
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
        break;
      }
    }
  }
  if (ring.size() < 3) ring.clear();
}

// The exact turn at b of a ring of float vertices: +1 left, -1 right, 0 straight.
int Turn(RingPoint a, RingPoint b, RingPoint c) {
  const auto site = [](RingPoint p) { return Site{{static_cast<float>(p.x), static_cast<float>(p.y), 0}, 0}; };
  return exact::Orientation(site(a), site(b), site(c));
}

// Whether the closed segments pq and rs share a point, exactly.
bool SegmentsMeet(RingPoint p, RingPoint q, RingPoint r, RingPoint s) {
  const int r1 = Turn(p, q, r), r2 = Turn(p, q, s), p1 = Turn(r, s, p), p2 = Turn(r, s, q);
  if (r1 * r2 > 0 || p1 * p2 > 0) return false;
  if (r1 != 0 || r2 != 0 || p1 != 0 || p2 != 0) return true;
  // On one line: they meet where their ranges overlap along it.
  const auto within = [](RingPoint a, RingPoint b, RingPoint c) {
    return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
           c.y <= std::max(a.y, b.y);
  };
  return within(p, q, r) || within(p, q, s) || within(r, s, p) || within(r, s, q);
}

// A cell's ring turns left at every vertex and goes round once, unless float
// vertices a step apart swapped order; then it may still be simple. Exact
// turns of the float vertices decide both, so a ring is only ever replaced
// where it truly crosses or touches itself.
bool IsValidRing(const std::vector<RingPoint>& ring) {
  const size_t n = ring.size();
  const auto at = [&](size_t k) { return ring[k % n]; };
  // Which half of the directions an edge points into: the turns of a convex
  // ring pass from the lower half into the upper once per time round.
  const auto upper = [&](size_t k) {
    const RingPoint p = at(k), q = at(k + 1);
    return q.y > p.y || (q.y == p.y && q.x > p.x);
  };
  bool convex = true;
  int rounds = 0;
  for (size_t k = 0; k < n && convex; ++k) {
    const int turn = Turn(at(k), at(k + 1), at(k + 2));
    const bool backwards = turn == 0 && (at(k + 2).x - at(k + 1).x) * (at(k + 1).x - at(k).x) +
                                                (at(k + 2).y - at(k + 1).y) * (at(k + 1).y - at(k).y) <= 0;
    convex = turn >= 0 && !backwards;
    rounds += !upper(k) && upper(k + 1);
  }
  if (convex && rounds == 1) return true;
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      const bool adjacent = j == i + 1 || (i == 0 && j == n - 1);
      if (adjacent) {
        // Neighbouring edges share their vertex; they may not fold back on each other.
        const size_t corner = j == i + 1 ? j : i;
        const RingPoint a = at(corner + n - 1), b = at(corner), c = at(corner + 1);
        if (Turn(a, b, c) == 0 && (c.x - b.x) * (b.x - a.x) + (c.y - b.y) * (b.y - a.y) <= 0) return false;
        continue;
      }
      if (SegmentsMeet(at(i), at(i + 1), at(j), at(j + 1))) return false;
    }
  }
  return true;
}

// Up to this many steps a cell's lists are searched from end to end; beyond,
// they are sorted first, so a site with very many neighbours costs k log k.
constexpr size_t ShortList = 16;

}  // namespace

CellRings::CellRings(const CellSideList& sides, const TouchingList& touching, const float* xs,
                     const float* ys, int32_t count, float minX, float maxX, float minY, float maxY)
    : sides(sides),
      siteXs(xs),
      siteYs(ys),
      minX(std::min(minX, maxX)),
      maxX(std::max(minX, maxX)),
      minY(std::min(minY, maxY)),
      maxY(std::max(minY, maxY)),
      firstEntry(static_cast<size_t>(count) + 1, 0) {
  for (const CellSide& side : sides) {
    ++firstEntry[static_cast<size_t>(side.left) + 1];
    ++firstEntry[static_cast<size_t>(side.right) + 1];
  }
  for (size_t i = 1; i < firstEntry.size(); ++i) firstEntry[i] += firstEntry[i - 1];
  entries.resize(2 * sides.size());
  std::vector<int32_t> next(firstEntry.begin(), firstEntry.end() - 1);
  for (size_t k = 0; k < sides.size(); ++k) {
    const auto index = static_cast<int32_t>(k);
    entries[static_cast<size_t>(next[static_cast<size_t>(sides[k].left)]++)] = 2 * index;
    entries[static_cast<size_t>(next[static_cast<size_t>(sides[k].right)]++)] = 2 * index + 1;
  }
  wholeRectangleSite = NearestToCentre(xs, ys, count);
  for (const TouchingSites& pair : touching) {
    touchingBySite.emplace_back(pair.first, pair.second);
    touchingBySite.emplace_back(pair.second, pair.first);
  }
  std::sort(touchingBySite.begin(), touchingBySite.end());
}

int32_t CellRings::NearestToCentre(const float* xs, const float* ys, int32_t count) const {
  const double cx = (static_cast<double>(minX) + maxX) / 2;
  const double cy = (static_cast<double>(minY) + maxY) / 2;
  int32_t nearest = -1;
  double best = std::numeric_limits<double>::infinity();
  for (int32_t i = 0; i < count; ++i) {
    if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) continue;
    const double dx = xs[i] - cx, dy = ys[i] - cy;
    const double distance = dx * dx + dy * dy;
    if (distance < best) {
      best = distance;
      nearest = i;
    }
  }
  return nearest;
}

// The left site walks a side forwards, the right one backwards.
CellRings::Step CellRings::StepOf(int32_t entry) const {
  const CellSide& s = sides[static_cast<size_t>(entry / 2)];
  const RingPoint first{s.x1, s.y1}, second{s.x2, s.y2};
  if (entry % 2 == 0) return Step{first, second, s.vertex1, s.vertex2};
  return Step{second, first, s.vertex2, s.vertex1};
}

bool CellRings::IsOnBorder(RingPoint p) const {
  return p.x == minX || p.x == maxX || p.y == minY || p.y == maxY;
}

// Counter-clockwise from the bottom-left corner along the border.
double CellRings::BorderPosition(RingPoint p) const {
  const double width = static_cast<double>(maxX) - minX;
  const double height = static_cast<double>(maxY) - minY;
  if (p.y == minY) return static_cast<double>(p.x) - minX;
  if (p.x == maxX) return width + (static_cast<double>(p.y) - minY);
  if (p.y == maxY) return width + height + (static_cast<double>(maxX) - p.x);
  return 2 * width + height + (static_cast<double>(maxY) - p.y);
}

void CellRings::AddCornersBetween(double from, double to, std::vector<RingPoint>& ring) const {
  const double width = static_cast<double>(maxX) - minX;
  const double height = static_cast<double>(maxY) - minY;
  const double perimeter = 2 * (width + height);
  if (to < from) to += perimeter;
  const RingPoint corners[4] = {{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}};
  const double positions[4] = {0, width, width + height, 2 * width + height};
  for (int lap = 0; lap < 2; ++lap) {
    for (int k = 0; k < 4; ++k) {
      const double at = positions[k] + lap * perimeter;
      if (at > from && at < to) ring.push_back(corners[k]);
    }
  }
}

int32_t CellRings::StepFromVertex(int32_t vertex) const {
  if (byVertex.size() <= ShortList) {
    for (const auto& [key, step] : byVertex) {
      if (key == vertex) return step;
    }
    return -1;
  }
  const auto found = std::lower_bound(byVertex.begin(), byVertex.end(), std::make_pair(vertex, int32_t{-1}));
  return found != byVertex.end() && found->first == vertex ? found->second : -1;
}

// The first step that comes in at or after `position`, going round.
int32_t CellRings::StepFromBorder(double position) const {
  if (byBorder.size() <= ShortList) {
    const std::pair<double, int32_t>* best = nullptr;
    const std::pair<double, int32_t>* first = nullptr;
    for (const auto& entry : byBorder) {
      if (first == nullptr || entry < *first) first = &entry;
      if (entry.first >= position && (best == nullptr || entry < *best)) best = &entry;
    }
    return (best != nullptr ? best : first)->second;
  }
  auto found = std::lower_bound(byBorder.begin(), byBorder.end(),
                                std::make_pair(position, std::numeric_limits<int32_t>::min()));
  if (found == byBorder.end()) found = byBorder.begin();
  return found->second;
}

void CellRings::PrefetchEntries(int32_t site) const {
  // A site without sides may start at the list's end, or the list be empty:
  // only the address is formed, never an element read.
  __builtin_prefetch(entries.data() + firstEntry[static_cast<size_t>(site)]);
}

void CellRings::PrefetchSides(int32_t site) const {
  const int32_t end = firstEntry[static_cast<size_t>(site) + 1];
  for (int32_t e = firstEntry[static_cast<size_t>(site)]; e < end; ++e) {
    __builtin_prefetch(&sides[static_cast<size_t>(entries[static_cast<size_t>(e)] / 2)]);
  }
}

bool CellRings::Ring(int32_t site, std::vector<RingPoint>& ring) {
  ring.clear();
  const int32_t begin = firstEntry[static_cast<size_t>(site)];
  const int32_t end = firstEntry[static_cast<size_t>(site) + 1];
  if (begin == end) {
    const auto touched = std::lower_bound(touchingBySite.begin(), touchingBySite.end(), std::make_pair(site, -1));
    if (touched != touchingBySite.end() && touched->first == site) return CutInDouble(site, ring);
    if (site != wholeRectangleSite || minX == maxX || minY == maxY) return false;
    ring = {{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}};
    return true;
  }
  steps.clear();
  byVertex.clear();
  byBorder.clear();
  for (int32_t e = begin; e < end; ++e) steps.push_back(StepOf(entries[static_cast<size_t>(e)]));
  for (size_t k = 0; k < steps.size(); ++k) {
    const auto index = static_cast<int32_t>(k);
    if (steps[k].fromVertex >= 0) byVertex.emplace_back(steps[k].fromVertex, index);
    if (IsOnBorder(steps[k].from)) byBorder.emplace_back(BorderPosition(steps[k].from), index);
  }
  if (byVertex.size() > ShortList) std::sort(byVertex.begin(), byVertex.end());
  if (byBorder.size() > ShortList) std::sort(byBorder.begin(), byBorder.end());

  size_t walked = 0;
  int32_t current = 0;
  do {
    const Step& step = steps[static_cast<size_t>(current)];
    ring.push_back(step.from);
    if (++walked > steps.size()) return CutInDouble(site, ring);
    int32_t next = step.toVertex >= 0 ? StepFromVertex(step.toVertex) : -1;
    if (next < 0 && IsOnBorder(step.to) && !byBorder.empty()) {
      const double from = BorderPosition(step.to);
      next = StepFromBorder(from);
      ring.push_back(step.to);
      AddCornersBetween(from, BorderPosition(steps[static_cast<size_t>(next)].from), ring);
    }
    if (next < 0) return CutInDouble(site, ring);
    current = next;
  } while (current != 0);
  if (walked != steps.size()) return CutInDouble(site, ring);
  Tidy(ring);
  if (ring.empty() || !IsValidRing(ring)) return CutInDouble(site, ring);
  return true;
}

// The sites across the cell's sides and the neighbours without a side.
void CellRings::AddNeighbours(int32_t site, std::vector<int32_t>& found) const {
  const int32_t end = firstEntry[static_cast<size_t>(site) + 1];
  for (int32_t e = firstEntry[static_cast<size_t>(site)]; e < end; ++e) {
    const int32_t entry = entries[static_cast<size_t>(e)];
    const CellSide& side = sides[static_cast<size_t>(entry / 2)];
    found.push_back(entry % 2 == 0 ? side.right : side.left);
  }
  auto touched = std::lower_bound(touchingBySite.begin(), touchingBySite.end(), std::make_pair(site, -1));
  for (; touched != touchingBySite.end() && touched->first == site; ++touched) found.push_back(touched->second);
}

// The rectangle cut by the half-plane nearer to the site than to each of its
// neighbours (by its sides, or without one), in double: the bisectors of float
// sites keep some thirty bits more there than in float, so a sliver keeps its
// width. A run over part of the points knows the same neighbours of a cell it
// owns, so it cuts the same cell.
bool CellRings::CutInDouble(int32_t site, std::vector<RingPoint>& ring) {
  std::vector<int32_t> near;
  AddNeighbours(site, near);
  // By place, not by number: a run over part of the points numbers them
  // otherwise, and the cuts in the same order give the same bits.
  std::sort(near.begin(), near.end(), [&](int32_t a, int32_t b) {
    if (siteYs[a] != siteYs[b]) return siteYs[a] < siteYs[b];
    if (siteXs[a] != siteXs[b]) return siteXs[a] < siteXs[b];
    return a < b;
  });
  near.erase(std::unique(near.begin(), near.end()), near.end());
  const double sx = siteXs[site], sy = siteYs[site];
  ring = {{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}};
  std::vector<RingPoint> cut;
  for (const int32_t other : near) {
    if (other == site || ring.empty()) continue;
    const double dx = siteXs[other] - sx, dy = siteYs[other] - sy;
    if (dx == 0 && dy == 0) continue;
    const double mx = (sx + siteXs[other]) / 2, my = (sy + siteYs[other]) / 2;
    // Positive on the neighbour's side of the bisector.
    const auto beyond = [&](RingPoint p) { return (p.x - mx) * dx + (p.y - my) * dy; };
    cut.clear();
    for (size_t k = 0; k < ring.size(); ++k) {
      const RingPoint p = ring[k], q = ring[(k + 1) % ring.size()];
      const double fp = beyond(p), fq = beyond(q);
      if (fp <= 0) cut.push_back(p);
      if ((fp < 0 && fq > 0) || (fp > 0 && fq < 0)) {
        // One coordinate from the edge, the other from the bisector: taken
        // along the edge a sliver's offset from a long side would be lost.
        const double t = fp / (fp - fq);
        RingPoint at{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
        const bool xFromEdge = p.x == q.x || (p.y != q.y && std::fabs(dx) <= std::fabs(dy));
        if (p.x == q.x) at.x = p.x;
        if (p.y == q.y) at.y = p.y;
        if (xFromEdge && dy != 0) at.y = my - (at.x - mx) * dx / dy;
        if (!xFromEdge && dx != 0) at.x = mx - (at.y - my) * dy / dx;
        // Near a corner the bisector's coordinate may round past the side.
        cut.push_back({std::min(std::max(at.x, double{minX}), double{maxX}),
                       std::min(std::max(at.y, double{minY}), double{maxY})});
      }
    }
    ring.swap(cut);
  }
  Tidy(ring);
  return !ring.empty();
}
