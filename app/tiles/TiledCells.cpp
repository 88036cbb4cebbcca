// TiledCells: one tile's owned cells or edges; strips on threads, widened until final.
#include "TiledCells.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CellRings.h"
#include "CellSideSink.h"
#include "ExactPredicates.h"
#include "EdgeSink.h"
#include "Finality.h"
#include "SweepRecords.h"
#include "Messages.h"
#include "RunProgress.h"
#include "VoronoiSweep.h"

namespace {

// Whether each listed point is the first of its place (the one the sweep
// names for a coincident group): equal float coordinates, lowest index.
std::vector<uint8_t> FirstOfPlace(const float* xs, const float* ys, const std::vector<int32_t>& listed) {
  struct Place {
    float y, x;
    int32_t at;
  };
  std::vector<Place> order(listed.size());
  for (size_t k = 0; k < listed.size(); ++k) {
    const auto point = static_cast<size_t>(listed[k]);
    order[k] = Place{ys[point], xs[point], static_cast<int32_t>(k)};
  }
  std::sort(order.begin(), order.end(), [](const Place& a, const Place& b) {
    if (a.y != b.y) return a.y < b.y;
    if (a.x != b.x) return a.x < b.x;
    return a.at < b.at;
  });
  std::vector<uint8_t> first(listed.size(), 0);
  for (size_t k = 0; k < order.size(); ++k) {
    if (k == 0 || order[k].x != order[k - 1].x || order[k].y != order[k - 1].y) first[static_cast<size_t>(order[k].at)] = 1;
  }
  return first;
}

FrameBox FrameBoundsOf(const PointSet& points) {
  const TileScope& tile = points.tile;
  return FrameBox{points.frame.ToFrameX(tile.inputMinX), points.frame.ToFrameY(tile.inputMinY),
                  points.frame.ToFrameX(tile.inputMaxX), points.frame.ToFrameY(tile.inputMaxY)};
}

// The owned cells of one tile, from the writer's own sides.
class TileRings final : public CellRingSource {
 public:
  TileRings(const CellSideSink& sides, const PointSet& points)
      : owned(points.tile.owned),
        rings(sides.Sides(), sides.Touching(), points.xs.data(), points.ys.data(),
              static_cast<int32_t>(points.xs.size()), points.clip.minX, points.clip.maxX, points.clip.minY,
              points.clip.maxY) {}
  bool Includes(int32_t point) const override { return owned[static_cast<size_t>(point)] != 0; }
  bool Ring(int32_t point, std::vector<RingPoint>& ring) override { return rings.Ring(point, ring); }

 private:
  const std::vector<uint8_t, LargeAllocator<uint8_t>>& owned;
  CellRings rings;
};

[[noreturn]] void FailNotFinal(const std::vector<int32_t>& records) {
  std::ostringstream text;
  text << records.size() << "; records";
  for (size_t k = 0; k < records.size(); ++k) text << (k == 0 ? " " : ",") << records[k];
  Fail(Message::CellsNotFinal, text.str());
}

bool IsOfFloats(const std::vector<RingPoint>& ring) {
  return std::all_of(ring.begin(), ring.end(), [](RingPoint p) {
    return static_cast<float>(p.x) == p.x && static_cast<float>(p.y) == p.y;
  });
}

// What a tile's sweep shows of its owned cells: the records of those not
// final, and the points of those final only as cut to the rectangle.
struct TileFinality {
  std::vector<int32_t> notFinal;
  std::vector<int32_t> finalAsCut;
};

// Sweeps a tile's points into `sink` beside the finality records.
TileFinality SweepTile(DiagramSink& sink, const PointSet& points) {
  const TileScope& tile = points.tile;
  const auto count = static_cast<int32_t>(points.xs.size());
  std::vector<FrameBox> unknown, columns, rows;
  if (tile.anyInput) {
    const LocalFrame& frame = points.frame;
    const TileWindow& window = tile.window;
    const FrameBox read{frame.ToFrameX(window.ReadMinX()), frame.ToFrameY(window.ReadMinY()),
                        frame.ToFrameX(window.ReadMaxX()), frame.ToFrameY(window.ReadMaxY())};
    const bool beyond[4] = {tile.inputMinX < window.ReadMinX(), tile.inputMinY < window.ReadMinY(),
                            tile.inputMaxX > window.ReadMaxX(), tile.inputMaxY > window.ReadMaxY()};
    unknown = UnknownBoxes(FrameBoundsOf(points), read, beyond);
    for (const FrameBox& box : tile.columns) AddPartsOutside(box, read, columns);
    for (const FrameBox& box : tile.rows) AddPartsOutside(box, read, rows);
  }
  FinalityRecorder finality(points.xs.data(), points.ys.data(), count, tile.owned.data(), unknown);
  finality.UseHull(tile.hull);
  finality.UseOutline(std::move(columns), std::move(rows));
  TeeSink both(sink, finality);
  ComputeDiagram(both, points);
  std::vector<int32_t> ownedPoints;
  for (int32_t k = 0; k < count; ++k) {
    if (tile.owned[static_cast<size_t>(k)] != 0) ownedPoints.push_back(k);
  }
  const std::vector<uint8_t> first = FirstOfPlace(points.xs.data(), points.ys.data(), ownedPoints);
  TileFinality result;
  for (size_t k = 0; k < ownedPoints.size(); ++k) {
    if (first[k] == 0) continue;
    if (!finality.IsFinal(ownedPoints[k])) {
      result.notFinal.push_back(points.records[static_cast<size_t>(ownedPoints[k])]);
    } else if (finality.IsFinalOnlyAsCut(ownedPoints[k])) {
      result.finalAsCut.push_back(ownedPoints[k]);
    }
  }
  return result;
}

}  // namespace

// Stops the run, naming them, where any owned cell is not final.
std::unique_ptr<CellRingSource> ComputeTileCells(DiagramSink& cellSides, const PointSet& points) {
  TileFinality finality = SweepTile(cellSides, points);
  auto rings = std::make_unique<TileRings>(dynamic_cast<const CellSideSink&>(cellSides), points);
  std::vector<RingPoint> ring;
  for (const int32_t point : finality.finalAsCut) {
    rings->Ring(point, ring);
    if (!IsOfFloats(ring)) finality.notFinal.push_back(points.records[static_cast<size_t>(point)]);
  }
  if (!finality.notFinal.empty()) {
    std::sort(finality.notFinal.begin(), finality.notFinal.end());
    FailNotFinal(finality.notFinal);
  }
  return rings;
}

// An edge is cut to the rectangle from its two points alone (the circumcentre
// rule with exact crossings): final as cut is final.
std::unique_ptr<OwnedEdges> ComputeTileEdges(const PointSet& points) {
  auto edges = std::make_unique<EdgeSink>(EdgeSink::Sites::Kept, VertexRule::Circumcentre);
  if (const TileFinality finality = SweepTile(*edges, points); !finality.notFinal.empty())
    FailNotFinal(finality.notFinal);
  return std::make_unique<TileEdges>(std::move(edges), points.tile.owned);
}

namespace {

// The rings of every cell the strips computed, by point: as floats, half the
// memory, but for the few cells cut in double, which are kept whole.
struct KeptPoint {
  float x, y;
};
using KeptRing = std::vector<KeptPoint, LargeAllocator<KeptPoint>>;

// How many cells ahead of the rings' reading the memory is asked for a cell's
// entries, and for its sides: the cell walk's distances.
constexpr size_t EntriesAhead = 12;
constexpr size_t SidesAhead = 4;

class StripRings final : public CellRingSource {
 public:
  explicit StripRings(size_t count) : piece(count, -1), start(count, 0), size(count, 0) {}
  bool Includes(int32_t point) const override { return piece[static_cast<size_t>(point)] >= 0; }
  bool Ring(int32_t point, std::vector<RingPoint>& ring) override {
    const auto k = static_cast<size_t>(point);
    ring.clear();
    if (size[k] == 0) {
      const auto found = std::lower_bound(fine.begin(), fine.end(), point,
                                          [](const auto& entry, int32_t p) { return entry.first < p; });
      if (found == fine.end() || found->first != point) return false;
      ring = found->second;
      return true;
    }
    const KeptRing& from = pieces[static_cast<size_t>(piece[k])];
    for (uint32_t v = start[k]; v < start[k] + size[k]; ++v) ring.push_back({from[v].x, from[v].y});
    return true;
  }

  // A strip's rings: `points[j]` has the ring ringStarts[j]..ringStarts[j+1] of
  // `rings` (empty: no cell in the rectangle, the point merged, or its ring
  // among `fineRings`).
  // Each point is kept by one region only, so its entries are written
  // outside the lock.
  void Keep(const std::vector<int32_t>& points, const std::vector<uint32_t>& ringStarts, KeptRing rings,
            std::vector<std::pair<int32_t, std::vector<RingPoint>>> fineRings) {
    int32_t index = 0;
    {
      const std::lock_guard<std::mutex> lock(guard);
      index = static_cast<int32_t>(pieces.size());
      pieces.push_back(std::move(rings));
      for (auto& entry : fineRings) fine.push_back(std::move(entry));
      std::sort(fine.begin(), fine.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    for (size_t j = 0; j < points.size(); ++j) {
      const auto k = static_cast<size_t>(points[j]);
      piece[k] = index;
      start[k] = ringStarts[j];
      size[k] = ringStarts[j + 1] - ringStarts[j];
    }
  }

 private:
  std::mutex guard;
  std::vector<KeptRing> pieces;
  std::vector<std::pair<int32_t, std::vector<RingPoint>>> fine;  // by point
  std::vector<int32_t, LargeAllocator<int32_t>> piece;
  std::vector<uint32_t, LargeAllocator<uint32_t>> start;
  std::vector<uint32_t, LargeAllocator<uint32_t>> size;
};

// What a region's sweep keeps of the points it settled: their cells' rings,
// or the edges they own.
class RegionKeeper {
 public:
  virtual ~RegionKeeper() = default;
  // A fresh sink for one region's sweep, of the circumcentre rule.
  virtual std::unique_ptr<DiagramSink> NewSink() const = 0;
  // Whether Keep can show a cell final from the cell alone (RingShowsFinal),
  // so that the sweep need not record finality for it.
  virtual bool JudgesCells() const = 0;
  // After the sweep of the `listed` points (at xs, ys, all of `read`) into
  // `sink`: keeps what belongs to the points `done` (indices into listed,
  // ascending), each of one kind. A cell to judge that Keep cannot show final
  // is not kept: its point (the run's index) comes back. Called from several
  // threads.
  virtual std::vector<int32_t> Keep(DiagramSink& sink, const std::vector<float>& xs, const std::vector<float>& ys,
                                    const FrameBox& read, const std::vector<int32_t>& listed,
                                    const std::vector<int32_t>& done, const std::vector<uint8_t>& kinds) = 0;
};

// What a settled point is to its keeper: final by the records, merged into
// another point (no cell of its own), or for the keeper to judge.
// A cell final only as cut to the rectangle is kept where its ring is of float
// sides (Finality.h, IsFinalOnlyAsCut).
enum DoneKind : uint8_t { FinalCell, FinalAsCut, MergedPoint, CellToJudge };

// Whether the cell of the point at (x, y), as `ring`, is the whole run's
// without the finality records: a ring of floats off the rectangle's border
// (so the whole cell, each vertex the circumcentre of its sites, rounded once)
// whose every vertex's circle through the point lies in `read`, with room for
// that rounding. Then no point left unread lies in any vertex's empty circle,
// and the cell the region's points make is the cell all points make: the same
// vertices, the same sides, the same ring. Nearly every cell away from the
// region's edges passes; the others go to a wider sweep.
bool RingShowsFinal(const std::vector<RingPoint>& ring, float x, float y, const ClipRect& clip,
                    const FrameBox& read) {
  if (ring.empty()) return false;
  for (const RingPoint v : ring) {
    if (static_cast<float>(v.x) != v.x || static_cast<float>(v.y) != v.y) return false;
    if (!(v.x > clip.minX && v.x < clip.maxX && v.y > clip.minY && v.y < clip.maxY)) return false;
    const double dx = v.x - x, dy = v.y - y;
    const double radius = std::sqrt(dx * dx + dy * dy);
    // The centre lies within half a float step of the vertex, per axis.
    const double reach = radius + 1e-6 * (std::fabs(v.x) + std::fabs(v.y) + radius);
    if (!(v.x - reach >= read.minX && v.x + reach <= read.maxX && v.y - reach >= read.minY &&
          v.y + reach <= read.maxY)) {
      return false;
    }
  }
  return true;
}

class RingKeeper final : public RegionKeeper {
 public:
  RingKeeper(const PointSet& points, StripRings& kept) : clip(points.clip), kept(kept) {}
  std::unique_ptr<DiagramSink> NewSink() const override { return std::make_unique<CellSideSink>(); }
  bool JudgesCells() const override { return true; }
  std::vector<int32_t> Keep(DiagramSink& sink, const std::vector<float>& xs, const std::vector<float>& ys,
                            const FrameBox& read, const std::vector<int32_t>& listed, const std::vector<int32_t>& done,
                            const std::vector<uint8_t>& kinds) override {
    const auto& sides = dynamic_cast<const CellSideSink&>(sink);
    CellRings rings(sides.Sides(), sides.Touching(), xs.data(), ys.data(), static_cast<int32_t>(xs.size()), clip.minX,
                    clip.maxX, clip.minY, clip.maxY);
    std::vector<int32_t> points;
    points.reserve(done.size());
    std::vector<uint32_t> ringStarts{0};
    ringStarts.reserve(done.size() + 1);
    // A cell has fewer than six sides on average (the diagram is planar), and
    // a few more vertices where the rectangle cuts it: one reserve, no copies.
    KeptRing ringPoints;
    ringPoints.reserve(6 * done.size() + done.size() / 16 + 64);
    std::vector<RingPoint> ring;
    std::vector<std::pair<int32_t, std::vector<RingPoint>>> fineRings;
    std::vector<int32_t> refused;
    // The points come in record order, at random to the sides' order: as in
    // the cell walk, the memory is asked for the cells some way ahead.
    for (size_t k = 0; k < done.size(); ++k) {
      if (k + EntriesAhead < done.size()) rings.PrefetchEntries(done[k + EntriesAhead]);
      if (k + SidesAhead < done.size()) rings.PrefetchSides(done[k + SidesAhead]);
      const auto j = static_cast<size_t>(done[k]);
      if (kinds[k] == MergedPoint) {
        ring.clear();
      } else {
        rings.Ring(done[k], ring);
      }
      const int32_t point = listed[j];
      if (kinds[k] == CellToJudge && !RingShowsFinal(ring, xs[j], ys[j], clip, read)) {
        refused.push_back(point);
        continue;
      }
      const bool floats = IsOfFloats(ring);
      if (kinds[k] == FinalAsCut && !floats) {
        refused.push_back(point);
        continue;
      }
      points.push_back(point);
      if (floats) {
        for (const RingPoint p : ring) ringPoints.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
      } else {
        fineRings.emplace_back(point, ring);
      }
      ringStarts.push_back(static_cast<uint32_t>(ringPoints.size()));
    }
    kept.Keep(points, ringStarts, std::move(ringPoints), std::move(fineRings));
    return refused;
  }

 private:
  const ClipRect& clip;
  StripRings& kept;
};

// The edges whose first point a region settled, their sites renamed from the
// region's indices to the run's.
class EdgeKeeper final : public RegionKeeper {
 public:
  std::unique_ptr<DiagramSink> NewSink() const override {
    return std::make_unique<EdgeSink>(EdgeSink::Sites::Kept, VertexRule::Circumcentre);
  }
  bool JudgesCells() const override { return false; }
  std::vector<int32_t> Keep(DiagramSink& sink, const std::vector<float>&, const std::vector<float>&, const FrameBox&,
                            const std::vector<int32_t>& listed, const std::vector<int32_t>& done,
                            const std::vector<uint8_t>& kinds) override {
    std::vector<uint8_t> owner(listed.size(), 0);
    for (size_t k = 0; k < done.size(); ++k) {
      owner[static_cast<size_t>(done[k])] = kinds[k] == FinalCell || kinds[k] == FinalAsCut ? 1 : 0;
    }
    auto& edges = dynamic_cast<EdgeSink&>(sink);
    std::vector<Edge> found;
    edges.ResetIterator();
    Edge edge;
    while (edges.NextEdge(edge)) {
      if (owner[static_cast<size_t>(std::min(edge.left, edge.right))] == 0) continue;
      edge.left = listed[static_cast<size_t>(edge.left)];
      edge.right = listed[static_cast<size_t>(edge.right)];
      found.push_back(edge);
    }
    const std::lock_guard<std::mutex> lock(guard);
    kept.insert(kept.end(), found.begin(), found.end());
    return {};
  }
  std::vector<Edge> Take() { return std::move(kept); }

 private:
  std::mutex guard;
  std::vector<Edge> kept;
};

// The points by buckets of a square grid over their bounds, to find those in
// a circle without looking at all.
class PointGrid {
 public:
  PointGrid(const PointSet& points, const FrameBox& bounds) : points(points), bounds(bounds) {
    const size_t count = points.xs.size();
    side = std::max<int32_t>(1, static_cast<int32_t>(std::sqrt(static_cast<double>(count) / 4)));
    first.assign(static_cast<size_t>(side) * side + 1, 0);
    for (size_t k = 0; k < count; ++k) ++first[Bucket(points.xs[k], points.ys[k]) + 1];
    for (size_t b = 1; b < first.size(); ++b) first[b] += first[b - 1];
    members.resize(count);
    std::vector<uint32_t> next(first.begin(), first.end() - 1);
    for (size_t k = 0; k < count; ++k) members[next[Bucket(points.xs[k], points.ys[k])]++] = static_cast<int32_t>(k);
  }

  // The points in the closed box, ascending.
  std::vector<int32_t> Within(const FrameBox& box) const {
    std::vector<int32_t> found;
    const int32_t fromColumn = Cell(box.minX, bounds.minX, bounds.maxX), toColumn = Cell(box.maxX, bounds.minX, bounds.maxX);
    const int32_t fromRow = Cell(box.minY, bounds.minY, bounds.maxY), toRow = Cell(box.maxY, bounds.minY, bounds.maxY);
    for (int32_t row = fromRow; row <= toRow; ++row) {
      for (int32_t column = fromColumn; column <= toColumn; ++column) {
        const size_t bucket = static_cast<size_t>(row) * side + column;
        for (uint32_t m = first[bucket]; m < first[bucket + 1]; ++m) {
          const auto k = static_cast<size_t>(members[m]);
          if (Inside(points.xs[k], points.ys[k], box)) found.push_back(members[m]);
        }
      }
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  // Whether a point outside `read` lies in the closed circle through a, b and
  // c (counter-clockwise, frame units times 2^scale).
  bool AnyOutsideIn(const SweepPoint& a, const SweepPoint& b, const SweepPoint& c, const FrameBox& read,
                    int scale) const {
    const double ax = a.x, ay = a.y;
    const double bx = b.x - ax, by = b.y - ay, cx = c.x - ax, cy = c.y - ay;
    const double d = 2 * (bx * cy - by * cx);
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const double ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
    const double radius = std::hypot(ux, uy);
    double low[2] = {std::ldexp(ax + ux - radius, -scale), std::ldexp(ay + uy - radius, -scale)};
    double high[2] = {std::ldexp(ax + ux + radius, -scale), std::ldexp(ay + uy + radius, -scale)};
    // The centre in double may be far off for nearly collinear sites: then
    // every bucket is looked at.
    const bool trusted = std::isfinite(radius) && std::fabs(d) > 1e-3 * (std::fabs(bx * cy) + std::fabs(by * cx));
    const double slack = trusted ? 1e-6 * (radius + std::fabs(ax) + std::fabs(ay)) : HUGE_VAL;
    int32_t from[2], to[2];
    const float lows[2] = {bounds.minX, bounds.minY}, highs[2] = {bounds.maxX, bounds.maxY};
    for (int axis = 0; axis < 2; ++axis) {
      from[axis] = Cell(low[axis] - std::ldexp(slack, -scale), lows[axis], highs[axis]);
      to[axis] = Cell(high[axis] + std::ldexp(slack, -scale), lows[axis], highs[axis]);
    }
    const Site siteA = SiteOf(a), siteB = SiteOf(b), siteC = SiteOf(c);
    for (int32_t row = from[1]; row <= to[1]; ++row) {
      for (int32_t column = from[0]; column <= to[0]; ++column) {
        const size_t bucket = static_cast<size_t>(row) * side + column;
        for (uint32_t m = first[bucket]; m < first[bucket + 1]; ++m) {
          const auto k = static_cast<size_t>(members[m]);
          if (Inside(points.xs[k], points.ys[k], read)) continue;
          Site site{};
          site.x = std::ldexp(points.xs[k], scale);
          site.y = std::ldexp(points.ys[k], scale);
          if (exact::InCircle(siteA, siteB, siteC, site) >= 0) return true;
        }
      }
    }
    return false;
  }

 private:
  static bool Inside(float x, float y, const FrameBox& box) {
    return x >= box.minX && x <= box.maxX && y >= box.minY && y <= box.maxY;
  }
  static Site SiteOf(const SweepPoint& p) {
    Site site{};
    site.x = p.x;
    site.y = p.y;
    return site;
  }
  int32_t Cell(double v, float low, float high) const {
    if (!(v > low)) return 0;
    if (!(v < high)) return side - 1;
    const double at = (v - low) / (static_cast<double>(high) - low) * side;
    return std::min<int32_t>(side - 1, static_cast<int32_t>(at));
  }
  size_t Bucket(float x, float y) const {
    return static_cast<size_t>(Cell(y, bounds.minY, bounds.maxY)) * side + Cell(x, bounds.minX, bounds.maxX);
  }

  const PointSet& points;
  FrameBox bounds;
  int32_t side = 1;
  std::vector<uint32_t> first;
  std::vector<int32_t, LargeAllocator<int32_t>> members;
};

// What a sweep of a region brings: the wanted points whose cells were not
// final there, and how many wanted points were merged into another.
struct RegionOutcome {
  std::vector<int32_t> notFinal;
  int64_t merged = 0;
};

// Sweeps the points in `read` (closed) and keeps what belongs to the final
// cells of `wanted` (ascending) that lie in it; the others come back. `listed` are
// the points in `read`, ascending. With `byRings`, where the keeper judges
// cells (RingShowsFinal), it judges every one and no finality is recorded.
RegionOutcome SweepRegion(const PointSet& points, const FrameBox& bounds, const std::vector<SweepPoint>& hull,
                          const PointGrid& grid, const FrameBox& read, const std::vector<int32_t>& listed,
                          const std::vector<int32_t>& wanted, bool byRings, RegionKeeper& kept) {
  std::vector<float> xs(listed.size()), ys(listed.size());
  for (size_t j = 0; j < listed.size(); ++j) {
    xs[j] = points.xs[static_cast<size_t>(listed[j])];
    ys[j] = points.ys[static_cast<size_t>(listed[j])];
  }
  const auto local = static_cast<int32_t>(listed.size());
  const bool judging = byRings && kept.JudgesCells();
  // One flag a point: 1 where its finality is recorded.
  std::vector<uint8_t> owned(listed.size(), 0);
  std::vector<int32_t> ownedLocal;
  RegionOutcome outcome;
  size_t w = 0;
  for (int32_t j = 0; j < local && w < wanted.size(); ++j) {
    while (w < wanted.size() && wanted[w] < listed[static_cast<size_t>(j)]) outcome.notFinal.push_back(wanted[w++]);
    if (w < wanted.size() && wanted[w] == listed[static_cast<size_t>(j)]) {
      owned[static_cast<size_t>(j)] = judging ? 0 : 1;
      ownedLocal.push_back(j);
      ++w;
    }
  }
  while (w < wanted.size()) outcome.notFinal.push_back(wanted[w++]);
  const bool beyond[4] = {bounds.minX < read.minX, bounds.minY < read.minY, bounds.maxX > read.maxX,
                          bounds.maxY > read.maxY};
  FinalityRecorder finality(xs.data(), ys.data(), local, owned.data(), UnknownBoxes(bounds, read, beyond));
  finality.UseHull(hull);
  finality.UsePoints([&](const SweepPoint& a, const SweepPoint& b, const SweepPoint& c, int scale) {
    return grid.AnyOutsideIn(a, b, c, read, scale);
  });
  const std::unique_ptr<DiagramSink> sink = kept.NewSink();
  TeeSink both(*sink, finality);
  // A region that holds every point has every cell final: no record is needed.
  const bool everything = !(beyond[0] || beyond[1] || beyond[2] || beyond[3]);
  const bool recording = !everything && !judging;
  VoronoiSweep sweep;
  const ClipRect& clip = points.clip;
  if (!sweep.Generate(xs.data(), ys.data(), local, clip.minX, clip.maxX, clip.minY, clip.maxY,
                      recording ? static_cast<DiagramSink&>(both) : *sink)) {
    throw std::bad_alloc();
  }
  // Without a merge every point is the first of its place, and the sort that
  // finds them is spared.
  const std::vector<uint8_t> first = sweep.MergedSiteCount() == 0 ? std::vector<uint8_t>(ownedLocal.size(), 1)
                                                                   : FirstOfPlace(xs.data(), ys.data(), ownedLocal);
  std::vector<int32_t> done;
  std::vector<uint8_t> kinds;
  for (size_t k = 0; k < ownedLocal.size(); ++k) {
    const int32_t j = ownedLocal[k];
    DoneKind kind = FinalCell;
    if (first[k] == 0) {
      ++outcome.merged;
      kind = MergedPoint;
    } else if (!everything && judging) {
      kind = CellToJudge;
    } else if (!everything && !finality.IsFinal(j)) {
      outcome.notFinal.push_back(listed[static_cast<size_t>(j)]);
      continue;
    } else if (!everything && finality.IsFinalOnlyAsCut(j)) {
      kind = FinalAsCut;
    }
    done.push_back(j);
    kinds.push_back(kind);
  }
  const std::vector<int32_t> refused = kept.Keep(*sink, xs, ys, read, listed, done, kinds);
  outcome.notFinal.insert(outcome.notFinal.end(), refused.begin(), refused.end());
  std::sort(outcome.notFinal.begin(), outcome.notFinal.end());
  return outcome;
}

// Runs job(k) for k in 0..jobs-1 on `threads` threads; the first exception
// comes out of here.
template <typename Job>
void OnThreads(int32_t threads, size_t jobs, const Job& job) {
  std::atomic<size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureGuard;
  const auto work = [&] {
    for (size_t k = next++; k < jobs; k = next++) {
      try {
        job(k);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(failureGuard);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  std::vector<std::thread> pool;
  for (int32_t t = 1; t < threads && static_cast<size_t>(t) < jobs; ++t) pool.emplace_back(work);
  work();
  for (std::thread& thread : pool) thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

namespace {

// Sweeps the strips, and again what they could not settle, until every point
// is settled, keeping what `kept` keeps of each.
void SweepStrips(const Options& options, const PointSet& points, RegionKeeper& kept) {
  const size_t count = points.xs.size();
  ShowProgress(Phase::Computing, 0);
  if (count == 0) return;
  FrameBox bounds{points.xs[0], points.ys[0], points.xs[0], points.ys[0]};
  for (size_t k = 0; k < count; ++k) {
    bounds.minX = std::min(bounds.minX, points.xs[k]);
    bounds.maxX = std::max(bounds.maxX, points.xs[k]);
    bounds.minY = std::min(bounds.minY, points.ys[k]);
    bounds.maxY = std::max(bounds.maxY, points.ys[k]);
  }
  const std::vector<SweepPoint> hull = ConvexHull(points.xs.data(), points.ys.data(), count);
  const PointGrid grid(points, bounds);
  // Strips of about equal counts: their sides at the quantiles of x.
  const auto stripCount = static_cast<size_t>(options.workers);
  std::vector<float> sides{-HUGE_VALF};
  {
    std::vector<float> sortedX(points.xs.begin(), points.xs.end());
    for (size_t s = 1; s < stripCount; ++s) {
      const auto at = sortedX.begin() + static_cast<std::ptrdiff_t>(count * s / stripCount);
      std::nth_element(sortedX.begin(), at, sortedX.end());
      if (*at > sides.back()) sides.push_back(*at);
    }
  }
  sides.push_back(HUGE_VALF);
  // A few mean spacings of the points: most cells' circles lie within that.
  const double width = static_cast<double>(bounds.maxX) - bounds.minX;
  const double height = static_cast<double>(bounds.maxY) - bounds.minY;
  double halo = 4 * std::sqrt(width * height / static_cast<double>(count));
  if (!(halo > 0)) halo = std::max({width, height, 1.0}) / static_cast<double>(stripCount);
  int64_t merged = 0;
  std::mutex guard;
  // First the strips, each with the halo; the cells that are not final there
  // then one by one, each in a square about its point that doubles each round.
  // A strip's cells are judged by their rings, which settles nearly all; the
  // few left, mostly along the input's border where a hull cell's circles run
  // far, are swept again with the finality records, which ask the points
  // themselves (the grid) and the hull.
  std::vector<int32_t> left;
  OnThreads(options.workers, sides.size() - 1, [&](size_t s) {
    const FrameBox read{static_cast<float>(sides[s] - halo), -HUGE_VALF, static_cast<float>(sides[s + 1] + halo),
                        HUGE_VALF};
    std::vector<int32_t> listed, wanted;
    // About a strip's share, and its halo's, without a copy as they grow.
    listed.reserve(count / stripCount + count / 16 + 1024);
    wanted.reserve(count / stripCount + count / 64 + 1024);
    for (size_t k = 0; k < count; ++k) {
      const float x = points.xs[k];
      if (x >= read.minX && x <= read.maxX) listed.push_back(static_cast<int32_t>(k));
      if (x >= sides[s] && x < sides[s + 1]) wanted.push_back(static_cast<int32_t>(k));
    }
    RegionOutcome outcome = SweepRegion(points, bounds, hull, grid, read, listed, wanted, true, kept);
    const std::lock_guard<std::mutex> lock(guard);
    merged += outcome.merged;
    left.insert(left.end(), outcome.notFinal.begin(), outcome.notFinal.end());
  });
  // What a strip could not settle is swept again in a region that grows each
  // round: a square about the point, or near the input's border, where a hull
  // cell's neighbours may lie far along it, a band along the nearest side of
  // the bounds, as long as the bounds.
  for (double thickness = 2 * halo; !left.empty(); thickness *= 2) {
    std::vector<int32_t> bySide[4];  // left, bottom, right, top
    std::vector<int32_t> alone;
    for (const int32_t point : left) {
      const auto k = static_cast<size_t>(point);
      const double reach[4] = {static_cast<double>(points.xs[k]) - bounds.minX,
                               static_cast<double>(points.ys[k]) - bounds.minY,
                               static_cast<double>(bounds.maxX) - points.xs[k],
                               static_cast<double>(bounds.maxY) - points.ys[k]};
      const double* nearest = std::min_element(reach, reach + 4);
      if (*nearest <= 2 * thickness) {
        bySide[nearest - reach].push_back(point);
      } else {
        alone.push_back(point);
      }
    }
    std::vector<int32_t> still;
    OnThreads(options.workers, 4 + alone.size(), [&](size_t job) {
      if (job >= 4) {
        const auto point = static_cast<size_t>(alone[job - 4]);
        const double x = points.xs[point], y = points.ys[point];
        const FrameBox read{static_cast<float>(x - thickness), static_cast<float>(y - thickness),
                            static_cast<float>(x + thickness), static_cast<float>(y + thickness)};
        const RegionOutcome outcome =
            SweepRegion(points, bounds, hull, grid, read, grid.Within(read), {alone[job - 4]}, false, kept);
        const std::lock_guard<std::mutex> lock(guard);
        still.insert(still.end(), outcome.notFinal.begin(), outcome.notFinal.end());
        return;
      }
      const size_t side = job;
      const std::vector<int32_t>& wanted = bySide[side];
      if (wanted.empty()) return;
      FrameBox read{-HUGE_VALF, -HUGE_VALF, HUGE_VALF, HUGE_VALF};
      for (const int32_t point : wanted) {
        const auto k = static_cast<size_t>(point);
        const float x = points.xs[k], y = points.ys[k];
        if (side == 0) read.maxX = std::max(read.maxX == HUGE_VALF ? x : read.maxX, x);
        if (side == 1) read.maxY = std::max(read.maxY == HUGE_VALF ? y : read.maxY, y);
        if (side == 2) read.minX = std::min(read.minX == -HUGE_VALF ? x : read.minX, x);
        if (side == 3) read.minY = std::min(read.minY == -HUGE_VALF ? y : read.minY, y);
      }
      if (side == 0) read.maxX = static_cast<float>(read.maxX + thickness);
      if (side == 1) read.maxY = static_cast<float>(read.maxY + thickness);
      if (side == 2) read.minX = static_cast<float>(read.minX - thickness);
      if (side == 3) read.minY = static_cast<float>(read.minY - thickness);
      const RegionOutcome outcome =
          SweepRegion(points, bounds, hull, grid, read, grid.Within(read), wanted, false, kept);
      const std::lock_guard<std::mutex> lock(guard);
      still.insert(still.end(), outcome.notFinal.begin(), outcome.notFinal.end());
    });
    left = std::move(still);
  }
  ShowProgress(Phase::Computing, 1);
  ReportMerged(points, merged);
}

}  // namespace

std::unique_ptr<CellRingSource> ComputeCellsOnThreads(const Options& options, const PointSet& points) {
  auto rings = std::make_unique<StripRings>(points.xs.size());
  RingKeeper keeper(points, *rings);
  SweepStrips(options, points, keeper);
  return rings;
}

std::unique_ptr<OwnedEdges> ComputeEdgesOnThreads(const Options& options, const PointSet& points) {
  EdgeKeeper keeper;
  SweepStrips(options, points, keeper);
  return std::make_unique<SortedEdges>(keeper.Take());
}
