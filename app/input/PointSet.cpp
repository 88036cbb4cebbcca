// PointSet: frame, margins and clip rectangle, as for every input.
#include "PointSet.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>

#include "Console.h"
#include "Messages.h"

namespace {

// The margin factor is a float constant, as the margin always was: the float
// nearest to 0.01 is a little below it, and margins are defined with it.
constexpr float MarginFactor = 0.01f;

// The frame of the points themselves: a header that does not fit them (stale,
// or a whole zone around one town) would leave them at coordinates where floats
// no longer tell them apart. Without points the header's bounds serve.
LocalFrame FrameOfPoints(const ReadPointList& read, const double minBound[2], const double maxBound[2]) {
  const PointArray<double>& xs = read.xs;
  const PointArray<double>& ys = read.ys;
  if (read.window != nullptr) {
    if (!(read.minX <= read.maxX)) return LocalFrame::ForBounds(minBound[0], minBound[1], maxBound[0], maxBound[1]);
    return LocalFrame::ForBounds(read.minX, read.minY, read.maxX, read.maxY);
  }
  if (xs.empty()) return LocalFrame::ForBounds(minBound[0], minBound[1], maxBound[0], maxBound[1]);
  const auto [minX, maxX] = std::minmax_element(xs.begin(), xs.end());
  const auto [minY, maxY] = std::minmax_element(ys.begin(), ys.end());
  return LocalFrame::ForBounds(*minX, *minY, *maxX, *maxY);
}

}  // namespace

void KeepPoint(ReadPointList& read, double x, double y, int32_t record) {
  // A coordinate no float holds in input units, finite or not, is no place: a
  // frame scaled to take it in would leave the other points no float precision.
  if (!std::isfinite(static_cast<float>(x)) || !std::isfinite(static_cast<float>(y))) {
    Report(Message::SkippedInvalidCoordinates, record);
    return;
  }
  if (read.window != nullptr) {
    read.minX = std::min(read.minX, x);
    read.minY = std::min(read.minY, y);
    read.maxX = std::max(read.maxX, x);
    read.maxY = std::max(read.maxY, y);
    read.hull.Offer(x, y, record);
    if (!read.window->Reads(x, y)) return;
  }
  read.xs.push_back(x);
  read.ys.push_back(y);
  read.records.push_back(record);
}

bool AreUsableBounds(const double minBound[2], const double maxBound[2]) {
  return std::isfinite(minBound[0]) && std::isfinite(minBound[1]) &&
         std::isfinite(maxBound[0]) && std::isfinite(maxBound[1]) &&
         std::isfinite(maxBound[0] - minBound[0]) && std::isfinite(maxBound[1] - minBound[1]);
}

namespace {

// Finite in the frame, and finite again once mapped back: a side near the
// largest double that rounds up in the frame would come back infinite, and so
// would the edges written along it.
bool IsUsableClip(const ClipRect& clip, const LocalFrame& frame) {
  return std::isfinite(frame.FromFrameX(clip.minX)) && std::isfinite(frame.FromFrameX(clip.maxX)) &&
         std::isfinite(frame.FromFrameY(clip.minY)) && std::isfinite(frame.FromFrameY(clip.maxY));
}

// A frame scaled by a power of two holds points whose distance from its origin
// spans more than the generator's float products hold (SafeScaleExponent):
// below 2^-50 of the farthest point's, a point's differences from its
// neighbours may square to less than the smallest float, and its bisectors
// come out wrong. Such a spread is refused, naming the farthest points, the
// likeliest to be in error; a frame of scale 1 never is.
void CheckSpread(const ReadPointList& read, const LocalFrame& frame) {
  if (frame.scaleExponent == 0) return;
  const size_t count = read.xs.size();
  std::vector<double> reach(count);
  for (size_t i = 0; i < count; ++i)
    reach[i] = std::max(std::fabs(read.xs[i] - frame.originX), std::fabs(read.ys[i] - frame.originY));
  const double farthest = *std::max_element(reach.begin(), reach.end());
  const double least = std::ldexp(farthest, -50);
  if (std::none_of(reach.begin(), reach.end(), [&](double r) { return r > 0 && r < least; })) return;
  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), size_t{0});
  const size_t named = std::min<size_t>(5, count);
  std::partial_sort(order.begin(), order.begin() + static_cast<ptrdiff_t>(named), order.end(),
                    [&](size_t a, size_t b) { return reach[a] > reach[b]; });
  std::ostringstream records;
  for (size_t k = 0; k < named && reach[order[k]] >= least; ++k) records << (k ? ", " : "") << read.records[order[k]];
  Fail(Message::SpreadBeyondFloats, records.str());
}

// A tile reads the whole input's hull vertices beside its grown window: a
// cell on the hull then has its true neighbours along it, however far.
void AddHullPoints(ReadPointList& read, const LocalFrame& frame, TileScope& tile) {
  tile.hull = read.hull.HullIn(frame);
  std::vector<HullCandidates::Candidate> extra;
  for (const HullCandidates::Candidate& point : read.hull.OnHull(frame, tile.hull)) {
    if (!read.window->Reads(point.x, point.y)) extra.push_back(point);
  }
  if (extra.empty()) return;
  std::sort(extra.begin(), extra.end(), [](const auto& a, const auto& b) { return a.record < b.record; });
  ReadPointList merged;
  size_t e = 0;
  for (size_t k = 0; k <= read.xs.size(); ++k) {
    while (e < extra.size() && (k == read.xs.size() || extra[e].record < read.records[k])) {
      merged.xs.push_back(extra[e].x);
      merged.ys.push_back(extra[e].y);
      merged.records.push_back(extra[e].record);
      ++e;
    }
    if (k == read.xs.size()) break;
    merged.xs.push_back(read.xs[k]);
    merged.ys.push_back(read.ys[k]);
    merged.records.push_back(read.records[k]);
  }
  read.xs = std::move(merged.xs);
  read.ys = std::move(merged.ys);
  read.records = std::move(merged.records);
}

// What a tile's run owns of the points it read, and the whole input's bounds.
void ScopeTile(const TileWindow& window, const ReadPointList& read, TileScope& tile) {
  tile.active = true;
  tile.window = window;
  tile.owned.resize(read.xs.size());
  for (size_t i = 0; i < read.xs.size(); ++i) tile.owned[i] = window.Owns(read.xs[i], read.ys[i]) ? 1 : 0;
  tile.anyInput = read.minX <= read.maxX;
  tile.inputMinX = read.minX;
  tile.inputMinY = read.minY;
  tile.inputMaxX = read.maxX;
  tile.inputMaxY = read.maxY;
}

}  // namespace

void SettlePoints(const Options& options, ReadPointList& read, const double minBound[2],
                  const double maxBound[2], PointSet& points) {
  points.frame = FrameOfPoints(read, minBound, maxBound);
  if (read.window != nullptr) AddHullPoints(read, points.frame, points.tile);
  if (!read.xs.empty()) CheckSpread(read, points.frame);
  points.xs.resize(read.xs.size());
  points.ys.resize(read.ys.size());
  for (size_t i = 0; i < read.xs.size(); ++i) {
    points.xs[i] = points.frame.ToFrameX(read.xs[i]);
    points.ys[i] = points.frame.ToFrameY(read.ys[i]);
  }
  points.records = std::move(read.records);
  if (read.window != nullptr) {
    ScopeTile(*read.window, read, points.tile);
    const LocalFrame& frame = points.frame;
    for (const auto& c : read.hull.ByX().Boxes()) {
      points.tile.columns.push_back({frame.ToFrameX(c[0]), frame.ToFrameY(c[1]), frame.ToFrameX(c[2]), frame.ToFrameY(c[3])});
    }
    for (const auto& r : read.hull.ByY().Boxes()) {
      points.tile.rows.push_back({frame.ToFrameX(r[1]), frame.ToFrameY(r[0]), frame.ToFrameX(r[3]), frame.ToFrameY(r[2])});
    }
  }
  points.readXs = std::move(read.xs);
  points.readYs = std::move(read.ys);

  const double marginShare = options.marginPercent * static_cast<double>(MarginFactor);
  const float marginX = static_cast<float>((maxBound[0] - minBound[0]) * marginShare);
  const float marginY = static_cast<float>((maxBound[1] - minBound[1]) * marginShare);
  if (options.debugMode) {
    OutputLine("Margin X: ", marginX);
    OutputLine("Margin Y: ", marginY);
  }

  // Each side in double from the header bound and the float margin, then into the
  // frame and rounded once.
  UseClipRectangle(points, minBound[0] - marginX, minBound[1] - marginY, maxBound[0] + marginX,
                          maxBound[1] + marginY);
}

void ReportMerged(const PointSet& points, int64_t merged) {
  if (merged == 0) return;
  const size_t count = points.xs.size();
  if (points.readXs.size() != count || points.readYs.size() != count) {
    Report(Message::MergedPoints, merged);
    return;
  }
  // By float position, then by the position as read: a group shares the
  // first, and its distinct places as read follow one another.
  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (points.xs[a] != points.xs[b]) return points.xs[a] < points.xs[b];
    if (points.ys[a] != points.ys[b]) return points.ys[a] < points.ys[b];
    if (points.readXs[a] != points.readXs[b]) return points.readXs[a] < points.readXs[b];
    return points.readYs[a] < points.readYs[b];
  });
  int64_t coincident = 0, distinct = 0;
  for (size_t k = 1; k < count; ++k) {
    const size_t a = order[k - 1], b = order[k];
    if (points.xs[a] != points.xs[b] || points.ys[a] != points.ys[b]) continue;
    const bool asRead = points.readXs[a] == points.readXs[b] && points.readYs[a] == points.readYs[b];
    ++(asRead ? coincident : distinct);
  }
  if (coincident > 0) Report(Message::MergedPoints, coincident);
  if (distinct > 0) Report(Message::MergedDistinctPoints, distinct);
}

void UseClipRectangle(PointSet& points, double minX, double minY, double maxX, double maxY) {
  points.clip.minX = points.frame.ToFrameX(minX);
  points.clip.maxX = points.frame.ToFrameX(maxX);
  points.clip.minY = points.frame.ToFrameY(minY);
  points.clip.maxY = points.frame.ToFrameY(maxY);
  if (!IsUsableClip(points.clip, points.frame)) Fail(Message::InvalidBounds);
}
