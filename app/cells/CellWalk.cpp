// CellWalk: coincident groups, then two walks over the cells: areas, then shapes.
#include "CellWalk.h"

#include <algorithm>
#include <utility>

#include "CellRings.h"
#include "Console.h"
#include "Messages.h"
#include "RunProgress.h"
#include "CellSideSink.h"

namespace {

// How many points share each point's place: the count at the first of them (the
// one the generator names), 0 at the others. Coincidence is the generator's:
// equal float coordinates.
std::vector<int32_t> GroupSizes(const PointSet& points) {
  const size_t count = points.xs.size();
  // Sorted by value rather than by index into the coordinates: the same order,
  // without a cache miss per comparison.
  struct Place {
    float y, x;
    int32_t index;
  };
  std::vector<Place> order(count);
  for (size_t k = 0; k < count; ++k) order[k] = Place{points.ys[k], points.xs[k], static_cast<int32_t>(k)};
  std::sort(order.begin(), order.end(), [](const Place& a, const Place& b) {
    if (a.y != b.y) return a.y < b.y;
    if (a.x != b.x) return a.x < b.x;
    return a.index < b.index;
  });
  std::vector<int32_t> sizes(count, 0);
  for (size_t k = 0; k < count;) {
    size_t end = k + 1;
    while (end < count && order[end].x == order[k].x && order[end].y == order[k].y) ++end;
    sizes[static_cast<size_t>(order[k].index)] = static_cast<int32_t>(end - k);
    k = end;
  }
  return sizes;
}

// The ring in input units, clockwise and closed; its area (positive). The
// vertices come counter-clockwise, so they are taken from the last.
double MapBack(const std::vector<RingPoint>& ring, const LocalFrame& frame, std::vector<double>& xs,
               std::vector<double>& ys) {
  xs.clear();
  ys.clear();
  for (size_t k = ring.size(); k-- > 0;) {
    xs.push_back(frame.FromFrameX(ring[k].x));
    ys.push_back(frame.FromFrameY(ring[k].y));
  }
  xs.push_back(xs.front());
  ys.push_back(ys.front());
  return -TwiceSignedArea(xs.data(), ys.data(), static_cast<int>(xs.size())) / 2;
}

// How many cells ahead of the walk the memory is asked for a cell's entries,
// and for its sides once those are in; measured at a million random points.
constexpr int32_t EntriesAhead = 12;
constexpr int32_t SidesAhead = 4;

}  // namespace

void WalkCells(const CellSideSink& diagram, const PointSet& points, ClipMask* mask, bool debugMode,
               const std::function<void(const CellValues&, const CellShape&)>& write, CellRingSource* source) {
  const auto count = static_cast<int32_t>(points.xs.size());
  const ClipRect& clip = points.clip;
  // Before the rings' index, so the sort's list is gone when that is made.
  const std::vector<int32_t> groupSizes = GroupSizes(points);
  // A ring source's own rings need no index of the sides.
  static const CellSideList noSides;
  static const TouchingList noneTouching;
  CellRings rings(source != nullptr ? noSides : diagram.Sides(), source != nullptr ? noneTouching : diagram.Touching(),
                  points.xs.data(), points.ys.data(), count, clip.minX, clip.maxX, clip.minY, clip.maxY);
  // One ring's vertices in input units, reused from cell to cell.
  std::vector<double> ringXs, ringYs;

  // Where each cell lies against the mask, from its ring's bounds.
  const auto place = [&]() {
    if (mask == nullptr) return ClipMask::Place::Inside;
    const auto [minX, maxX] = std::minmax_element(ringXs.begin(), ringXs.end());
    const auto [minY, maxY] = std::minmax_element(ringYs.begin(), ringYs.end());
    return mask->Locate(*minX, *minY, *maxX, *maxY);
  };
  PolygonParts parts;
  // Input order is random to the sides' order, so nearly every side a ring
  // reads is a cache miss: the entries of a cell some way ahead are asked for,
  // and the sides of a nearer one, so the misses of many cells overlap.
  const auto prefetch = [&](int32_t k) {
    if (source != nullptr) return;
    if (k + EntriesAhead < count) rings.PrefetchEntries(k + EntriesAhead);
    if (k + SidesAhead < count) rings.PrefetchSides(k + SidesAhead);
  };

  std::vector<double> areas(static_cast<size_t>(count), 0.0);
  std::vector<PolygonParts> cuts;
  std::vector<RingPoint> ring;
  double total = 0;
  // The bar goes through the writing phase in the two walks, a half each.
  const double walkShare = 0.5 / std::max(count, 1);
  for (int32_t k = 0; k < count; ++k) {
    ShowProgress(Phase::Writing, k * walkShare);
    prefetch(k);
    if (groupSizes[static_cast<size_t>(k)] == 0) continue;
    if (source != nullptr ? !source->Includes(k) || !source->Ring(k, ring) : !rings.Ring(k, ring)) continue;
    double area = MapBack(ring, points.frame, ringXs, ringYs);
    const ClipMask::Place where = place();
    if (where == ClipMask::Place::Outside) area = 0;
    if (where == ClipMask::Place::Crossing) {
      area = mask->CutPolygon(ringXs, ringYs, parts) ? parts.area : 0;
      if (area > 0) cuts.push_back(std::move(parts));
    }
    if (area > 0) areas[static_cast<size_t>(k)] = area;
    total += areas[static_cast<size_t>(k)];
  }

  if (debugMode) OutputLine("\n-------------------------------");
  int32_t index = 0;
  int32_t withoutCell = 0;
  size_t nextCut = 0;
  for (int32_t k = 0; k < count; ++k) {
    ShowProgress(Phase::Writing, 0.5 + k * walkShare);
    prefetch(k);
    const int32_t pointsHere = groupSizes[static_cast<size_t>(k)];
    if (pointsHere == 0 || (source != nullptr && !source->Includes(k))) continue;
    const double area = areas[static_cast<size_t>(k)];
    if (area == 0) {
      ++withoutCell;
      continue;
    }
    if (source != nullptr) {
      source->Ring(k, ring);
    } else {
      rings.Ring(k, ring);
    }
    MapBack(ring, points.frame, ringXs, ringYs);
    const int32_t record = points.records[static_cast<size_t>(k)];
    const PolygonParts* cut = place() == ClipMask::Place::Crossing ? &cuts[nextCut++] : nullptr;
    write(CellValues{index, record, pointsHere, area, area / total}, CellShape{ringXs, ringYs, cut});
    ++index;
    if (debugMode) DebugPrint("Cell of record %d: %d vertices\n", record, static_cast<int>(ringXs.size()));
  }
  if (withoutCell > 0) Report(Message::PointsWithoutCell, withoutCell);
}
