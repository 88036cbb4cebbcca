// Finality: empty circles and open sides against the unknown's boxes.
#include "Finality.h"

#include <algorithm>
#include <boost/multiprecision/cpp_int.hpp>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <utility>

#include "ExactPredicates.h"
#include "SweepRecords.h"

namespace {

using Integer = boost::multiprecision::cpp_int;

double Abs(double value) { return std::fabs(value); }

float UpToFloat(double value) {
  const auto rounded = static_cast<float>(value);
  return rounded >= value ? rounded : std::nextafter(rounded, HUGE_VALF);
}

Site SiteAt(float x, float y) {
  Site site{};
  site.x = x;
  site.y = y;
  site.number = -1;
  return site;
}

// The exponent of the last place of the finest of the floats: each of them is
// an integer times 2 to that power (0 where all are 0).
int LeastExponent(const float* values, size_t count) {
  int least = 0;
  bool any = false;
  for (size_t k = 0; k < count; ++k) {
    if (values[k] == 0) continue;
    int exponent = 0;
    std::frexp(values[k], &exponent);
    least = any ? std::min(least, exponent - 24) : exponent - 24;
    any = true;
  }
  return least;
}

// Whether the closed disk through a, b and c misses the closed box, exactly:
// every float is an integer times 2^least, so the test runs in integers, the
// centre's coordinates as numerators over the one denominator d > 0.
bool MissesExactly(const SweepPoint& a, const SweepPoint& b, const SweepPoint& c, const FrameBox& box) {
  const float values[10] = {a.x, a.y, b.x, b.y, c.x, c.y, box.minX, box.minY, box.maxX, box.maxY};
  const int least = LeastExponent(values, std::size(values));
  const auto whole = [least](float v) { return Integer(std::ldexp(static_cast<double>(v), -least)); };
  const Integer ax = whole(a.x), ay = whole(a.y);
  const Integer bx = whole(b.x) - ax, by = whole(b.y) - ay;
  const Integer cx = whole(c.x) - ax, cy = whole(c.y) - ay;
  Integer d = 2 * (bx * cy - by * cx);
  if (d == 0) return false;
  const Integer b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  Integer ux = cy * b2 - by * c2, uy = bx * c2 - cx * b2;
  if (d < 0) {
    d = -d;
    ux = -ux;
    uy = -uy;
  }
  const Integer centreX = ax * d + ux, centreY = ay * d + uy;
  const Integer lowX = whole(box.minX) * d, highX = whole(box.maxX) * d;
  const Integer lowY = whole(box.minY) * d, highY = whole(box.maxY) * d;
  Integer dx, dy;
  if (centreX < lowX) dx = lowX - centreX;
  if (centreX > highX) dx = centreX - highX;
  if (centreY < lowY) dy = lowY - centreY;
  if (centreY > highY) dy = centreY - highY;
  return dx * dx + dy * dy > ux * ux + uy * uy;
}

// The same in double where the answer is far from the rounding of the centre
// and the distances; where it is not, or the three sites are nearly on one
// line, exactly.
bool Misses(const SweepPoint& a, const SweepPoint& b, const SweepPoint& c, const FrameBox& box) {
  const double bx = static_cast<double>(b.x) - a.x, by = static_cast<double>(b.y) - a.y;
  const double cx = static_cast<double>(c.x) - a.x, cy = static_cast<double>(c.y) - a.y;
  const double d = 2 * (bx * cy - by * cx);
  if (!(std::fabs(d) > 1e-3 * (std::fabs(bx * cy) + std::fabs(by * cx)))) return MissesExactly(a, b, c, box);
  const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const double ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
  const double centreX = a.x + ux, centreY = a.y + uy;
  const double dx = std::max({static_cast<double>(box.minX) - centreX, 0.0, centreX - box.maxX});
  const double dy = std::max({static_cast<double>(box.minY) - centreY, 0.0, centreY - box.maxY});
  const double distance = std::hypot(dx, dy), radius = std::hypot(ux, uy);
  const double scale = radius + std::fabs(a.x) + std::fabs(a.y) +
                       std::max({std::fabs(box.minX), std::fabs(box.maxX), std::fabs(box.minY), std::fabs(box.maxY)});
  const double doubt = 1e-9 * scale;
  if (!std::isfinite(distance) || !std::isfinite(doubt)) return MissesExactly(a, b, c, box);
  if (distance > radius + doubt) return true;
  if (distance < radius - doubt) return false;
  return MissesExactly(a, b, c, box);
}

}  // namespace

bool FinalityRecorder::MissesAll(const SweepPoint corner[3], const std::vector<FrameBox>& boxes) const {
  for (FrameBox box : boxes) {
    box.minX = std::ldexp(box.minX, scaleExponent);
    box.minY = std::ldexp(box.minY, scaleExponent);
    box.maxX = std::ldexp(box.maxX, scaleExponent);
    box.maxY = std::ldexp(box.maxY, scaleExponent);
    if (!Misses(corner[0], corner[1], corner[2], box)) return false;
  }
  return true;
}

FinalityRecorder::FinalityRecorder(const float* xs, const float* ys, int32_t count, const uint8_t* owned,
                                   std::vector<FrameBox> unknown)
    : xs(xs),
      ys(ys),
      owned(owned),
      unknownFrame(std::move(unknown)),
      count(count),
      state(static_cast<size_t>(count), 0) {}

void FinalityRecorder::Begin(const SweepFrame& frame) {
  scaleExponent = frame.scaleExponent;
  unknown = unknownFrame;
  for (FrameBox& box : unknown) {
    box.minX = std::ldexp(box.minX, scaleExponent);
    box.minY = std::ldexp(box.minY, scaleExponent);
    box.maxX = std::ldexp(box.maxX, scaleExponent);
    box.maxY = std::ldexp(box.maxY, scaleExponent);
  }
  std::fill(state.begin(), state.end(), 0);
  triples.clear();
  clearVertex.clear();
  for (std::vector<int32_t>& near : nearCorner) near.clear();
  anchoredAt.clear();
  if (unknown.empty()) return;
  rectangle = FrameBox{frame.minX, frame.minY, frame.maxX, frame.maxY};
  anchoredAt.assign(static_cast<size_t>(count), HUGE_VALF);
  const double size = std::max({Abs(frame.minX), Abs(frame.maxX), Abs(frame.minY),
                                Abs(frame.maxY), static_cast<double>(frame.maxX) - frame.minX,
                                static_cast<double>(frame.maxY) - frame.minY, static_cast<double>(FLT_MIN)});
  const double step = std::ldexp(size, -20);
  const auto below = [](double value) {
    const auto rounded = static_cast<float>(value);
    return rounded <= value ? rounded : std::nextafter(rounded, -HUGE_VALF);
  };
  const auto above = [](double value) {
    const auto rounded = static_cast<float>(value);
    return rounded >= value ? rounded : std::nextafter(rounded, HUGE_VALF);
  };
  grown = FrameBox{below(frame.minX - step), below(frame.minY - step), above(frame.maxX + step),
                   above(frame.maxY + step)};
  // The cell that holds a corner of the grown rectangle is its nearest point's.
  const double cornerX[4] = {grown.minX, grown.maxX, grown.maxX, grown.minX};
  const double cornerY[4] = {grown.minY, grown.minY, grown.maxY, grown.maxY};
  for (int k = 0; k < 4; ++k) {
    double nearest = HUGE_VAL;
    const auto distance2 = [&](int32_t at) {
      const double dx = std::ldexp(static_cast<double>(xs[at]), scaleExponent) - cornerX[k];
      const double dy = std::ldexp(static_cast<double>(ys[at]), scaleExponent) - cornerY[k];
      return dx * dx + dy * dy;
    };
    for (int32_t at = 0; at < count; ++at) nearest = std::min(nearest, distance2(at));
    const double doubt = 1e-9 * (nearest + size * size);
    for (int32_t at = 0; at < count; ++at) {
      if (distance2(at) <= nearest + doubt) nearCorner[static_cast<size_t>(k)].push_back(at);
    }
  }
}

void FinalityRecorder::Vertex(const CircleEvent& event) {
  const auto number = static_cast<size_t>(event.vertex->number);
  if (number >= triples.size()) {
    triples.resize(number + 1, {-1, -1, -1});
    clearVertex.resize(number + 1, Untested);
  }
  // Four or more sites on one circle meet at one vertex: one circle, one answer.
  triples[number] = {event.site[0]->number, event.site[1]->number, event.site[2]->number};
}

// Tested when an owned cell first ends a side there: most vertices of a run
// over part of the points belong to cells it does not own.
bool FinalityRecorder::IsClear(int32_t vertex) {
  uint8_t& answer = clearVertex[static_cast<size_t>(vertex)];
  if (answer != Untested) return answer == Clear;
  const std::array<int32_t, 3>& sites = triples[static_cast<size_t>(vertex)];
  SweepPoint corner[3];
  for (int k = 0; k < 3; ++k) {
    const auto at = static_cast<size_t>(sites[static_cast<size_t>(k)]);
    corner[k] = SweepPoint{std::ldexp(xs[at], scaleExponent), std::ldexp(ys[at], scaleExponent), sites[static_cast<size_t>(k)]};
  }
  bool clear = true;
  for (const FrameBox& box : unknown) {
    if (!Misses(corner[0], corner[1], corner[2], box)) {
      if (pointsInCircle) {
        clear = !pointsInCircle(corner[0], corner[1], corner[2], scaleExponent);
      } else {
        clear = !columnsFrame.empty() && (MissesAll(corner, columnsFrame) || MissesAll(corner, rowsFrame));
      }
      break;
    }
  }
  answer = clear ? Clear : Blocked;
  return clear;
}

void FinalityRecorder::Mark(int32_t site, uint8_t flags) {
  if (owned == nullptr || owned[static_cast<size_t>(site)] != 0) state[static_cast<size_t>(site)] |= flags;
}

bool FinalityRecorder::IsOpenSideClear(const SweepPoint& p, const SweepPoint& q, int32_t vertex) const {
  if (unknown.empty()) return true;
  if (vertex < 0) return false;  // every site read on one line
  int32_t third = -1;
  for (const int32_t site : triples[static_cast<size_t>(vertex)]) {
    if (site != p.number && site != q.number) third = site;
  }
  if (third < 0) return false;
  const Site siteP = SiteAt(p.x, p.y), siteQ = SiteAt(q.x, q.y);
  const float scale = std::ldexp(1.0f, scaleExponent);
  const Site inner = SiteAt(xs[third] * scale, ys[third] * scale);
  const int side = exact::Orientation(siteP, siteQ, inner);
  if (side == 0) return false;
  if (!hullFrame.empty()) {
    for (const SweepPoint& corner : hullFrame) {
      if (exact::Orientation(siteP, siteQ, SiteAt(corner.x * scale, corner.y * scale)) == -side) return false;
    }
    return true;
  }
  for (const FrameBox& box : unknown) {
    const float cornersX[2] = {box.minX, box.maxX}, cornersY[2] = {box.minY, box.maxY};
    for (const float x : cornersX) {
      for (const float y : cornersY) {
        if (exact::Orientation(siteP, siteQ, SiteAt(x, y)) == -side) return false;
      }
    }
  }
  return true;
}

void FinalityRecorder::Bisector(const FinishedBisector& bisector) {
  const SweepPoint& p = *bisector.site[0];
  const SweepPoint& q = *bisector.site[1];
  const bool ownsP = owned == nullptr || owned[static_cast<size_t>(p.number)] != 0;
  const bool ownsQ = owned == nullptr || owned[static_cast<size_t>(q.number)] != 0;
  if (!ownsP && !ownsQ) return;
  bool blocked[2] = {false, false};
  for (int k = 0; k < 2; ++k) {
    const SweepPoint* end = bisector.end[k];
    blocked[k] = end != nullptr && !IsClear(end->number);
  }
  bool final = true;
  bool inRectangle = false;  // final within the rectangle only: its cells' corners too
  SideTiming timing;
  if (blocked[0] || blocked[1]) {
    final = inRectangle = IsClearInRectangle(p, q, bisector.end, blocked, timing);
  } else if (bisector.end[0] == nullptr || bisector.end[1] == nullptr) {
    const SweepPoint* end = bisector.end[0] != nullptr ? bisector.end[0] : bisector.end[1];
    final = IsOpenSideClear(p, q, end != nullptr ? end->number : -1);
  } else if (!anchoredAt.empty() && (anchoredAt[static_cast<size_t>(p.number)] == HUGE_VALF ||
                                      anchoredAt[static_cast<size_t>(q.number)] == HUGE_VALF)) {
    timing.anchor = AnchorTop(p, bisector.end[0], bisector.end[1]);
  }
  for (const SweepPoint* site : {&p, &q}) {
    bool siteFinal = final;
    if (inRectangle) siteFinal = IsCornerClear(site->number) && IsHandedInOrder(site->number, timing);
    if (!anchoredAt.empty() && timing.anchor < HUGE_VAL) {
      float& at = anchoredAt[static_cast<size_t>(site->number)];
      if (at == HUGE_VALF) at = UpToFloat(timing.anchor);
    }
    Mark(site->number, !siteFinal ? Seen | NotFinal : inRectangle ? Seen | AsCut : Seen);
  }
}

// A cell's ring starts where its first side handed out does, so a side the
// whole run may hand out at another event than this run must come after one
// that both hand out at the same event: the first side of the cell with both
// ends inside the rectangle, whose circle tops (the sweep's position then) are
// those of its vertices.
bool FinalityRecorder::IsHandedInOrder(int32_t site, const SideTiming& timing) const {
  if (timing.pinned) return true;
  const double anchor = anchoredAt[static_cast<size_t>(site)];
  const double size = std::max({Abs(anchor), Abs(timing.earliest), Abs(grown.minX), Abs(grown.maxX), Abs(grown.minY),
                                Abs(grown.maxY)});
  return anchor < timing.earliest - 1e-6 * size;
}

// The sweep's position when a side with both ends clear is handed out, the
// later of its vertices' circle tops, when both lie well inside the rectangle
// (so it is written); no position (infinite) otherwise. From the vertices as
// rounded: the order tests leave a margin far above that.
double FinalityRecorder::AnchorTop(const SweepPoint& p, const SweepPoint* first, const SweepPoint* second) const {
  const double margin = 2 * (grown.maxX - rectangle.maxX);
  double top = -HUGE_VAL;
  for (const SweepPoint* end : {first, second}) {
    if (!(end->x > rectangle.minX + margin && end->x < rectangle.maxX - margin && end->y > rectangle.minY + margin &&
          end->y < rectangle.maxY - margin)) {
      return HUGE_VAL;
    }
    const double x = end->x, y = end->y;
    top = std::max(top, y + std::hypot(x - p.x, y - p.y));
  }
  return first == second ? HUGE_VAL : top;
}

// Where a circle of the cell's vertices reaches the unknown, the cell may
// still be final where it is written: cut to the rectangle. A point changes
// the cut cell of p only if it lies nearer than p to some place of the cut
// cell, and so (the set of such points grows linearly along any segment) to
// one of its corners: a vertex inside, a side's crossing with the rectangle's
// border, or a corner of the rectangle. So the side is final in the rectangle
// when its other end is clear, the blocked end lies beyond the grown rectangle
// and the disks through p about its crossings with the grown border miss the
// unknown: every vertex the whole run adds or moves then lies beyond the grown
// rectangle and rounds beyond the rectangle, where the side is cut at the
// crossing the two sites alone give. `timing` says when the whole run may
// hand the side out: at the same event, its clear end's, where the top of the
// circle through p about any place of the side (a convex function along it)
// at the crossings and the blocked end stays below the clear end's; else not
// before that end's event (IsHandedInOrder). The tests run in double on
// circumcentres computed exactly, and fail wherever a margin far above their
// rounding leaves any doubt.
bool FinalityRecorder::IsClearInRectangle(const SweepPoint& p, const SweepPoint& q, const SweepPoint* const end[2],
                                          const bool blocked[2], SideTiming& timing) const {
  // A side without end stays one in the whole run when no hull vertex lies
  // beyond it: it is handed out after every event in both.
  const bool open = end[0] == nullptr || end[1] == nullptr;
  const int far = open ? (end[0] != nullptr ? 0 : 1) : (blocked[0] ? 0 : 1);
  if (open && !IsOpenSideClear(p, q, end[far]->number)) return false;
  double ends[2][2] = {};
  for (int k = 0; k < 2; ++k) {
    if (end[k] != nullptr && !CentreOf(end[k]->number, ends[k][0], ends[k][1])) return false;
  }
  const double px = p.x, py = p.y;
  const double mx = (px + q.x) / 2, my = (py + q.y) / 2;
  const double dx = -(static_cast<double>(q.y) - py), dy = static_cast<double>(q.x) - px;
  const double length2 = dx * dx + dy * dy;
  double scale = std::max({Abs(grown.minX), Abs(grown.maxX), Abs(grown.minY), Abs(grown.maxY), Abs(px), Abs(py)});
  for (const auto& at : ends) scale = std::max({scale, Abs(at[0]), Abs(at[1])});
  const double doubt = 1e-9 * scale;
  const double doubtT = doubt / std::sqrt(length2);
  const auto along = [&](double x, double y) { return ((x - mx) * dx + (y - my) * dy) / length2; };
  const double farAt = along(ends[far][0], ends[far][1]);
  double low, high;
  if (open) {
    // The side runs from its vertex away from the vertex's third site.
    double awayX = 0, awayY = 0;
    for (const int32_t site : triples[static_cast<size_t>(end[far]->number)]) {
      if (site != p.number && site != q.number) {
        awayX = std::ldexp(static_cast<double>(xs[site]), scaleExponent);
        awayY = std::ldexp(static_cast<double>(ys[site]), scaleExponent);
      }
    }
    const bool onward = along(awayX, awayY) < 0;
    low = onward ? farAt : -HUGE_VAL;
    high = onward ? HUGE_VAL : farAt;
  } else {
    const double nearAt = along(ends[1 - far][0], ends[1 - far][1]);
    low = std::min(farAt, nearAt);
    high = std::max(farAt, nearAt);
  }
  // Where the line runs inside the grown rectangle (Liang-Barsky).
  double enter = -HUGE_VAL, leave = HUGE_VAL;
  const double starts[4] = {grown.minX - mx, grown.maxX - mx, grown.minY - my, grown.maxY - my};
  for (int side = 0; side < 4; ++side) {
    const double step = side < 2 ? dx : dy;
    if (step == 0) {
      const bool inside = side % 2 == 0 ? starts[side] <= doubt : starts[side] >= -doubt;
      if (!inside) return true;  // never meets it: the side is not written
      continue;
    }
    const double t = starts[side] / step;
    if ((side % 2 == 0) == (step > 0)) {
      enter = std::max(enter, t);
    } else {
      leave = std::min(leave, t);
    }
  }
  if (enter > leave + doubtT || high < enter - doubtT || low > leave + doubtT) return true;
  if (!open && blocked[0] && blocked[1]) return false;
  if (farAt >= enter - doubtT && farAt <= leave + doubtT) return false;
  const auto top = [&](double x, double y) { return y + std::hypot(x - px, y - py); };
  const double clearTop = open ? HUGE_VAL : top(ends[1 - far][0], ends[1 - far][1]);
  // Handed out at the clear end's event in both runs where every place the
  // whole run's far end may take has its circle's top below that end's.
  bool pinned = top(ends[far][0], ends[far][1]) < clearTop - doubt;
  for (const double t : {enter, leave}) {
    if (!std::isfinite(t) || t < low - doubtT || t > high + doubtT) continue;
    const double x = mx + t * dx, y = my + t * dy;
    pinned = pinned && top(x, y) < clearTop - doubt;
    if (!DiskMissesUnknown(x, y, (x - px) * (x - px) + (y - py) * (y - py), scale)) return false;
  }
  timing.pinned = open || pinned;
  timing.earliest = clearTop;
  if (pinned && !open) {
    const double* near = ends[1 - far];
    const double margin = 2 * (grown.maxX - rectangle.maxX);
    if (near[0] > rectangle.minX + margin && near[0] < rectangle.maxX - margin && near[1] > rectangle.minY + margin &&
        near[1] < rectangle.maxY - margin) {
      timing.anchor = clearTop;
    }
  }
  return true;
}

// The disk through the site about each corner of the grown rectangle that its
// cell may hold.
bool FinalityRecorder::IsCornerClear(int32_t site) const {
  const double cornerX[4] = {grown.minX, grown.maxX, grown.maxX, grown.minX};
  const double cornerY[4] = {grown.minY, grown.minY, grown.maxY, grown.maxY};
  const double x = std::ldexp(static_cast<double>(xs[site]), scaleExponent);
  const double y = std::ldexp(static_cast<double>(ys[site]), scaleExponent);
  for (size_t k = 0; k < 4; ++k) {
    const std::vector<int32_t>& near = nearCorner[k];
    if (std::find(near.begin(), near.end(), site) == near.end()) continue;
    const double scale = std::max({Abs(cornerX[k]), Abs(cornerY[k]), Abs(x), Abs(y)});
    const double dx = cornerX[k] - x, dy = cornerY[k] - y;
    if (!DiskMissesUnknown(cornerX[k], cornerY[k], dx * dx + dy * dy, scale)) return false;
  }
  return true;
}

// Whether the closed disk misses every box of the unknown, or the outline's
// columns or rows where it meets one; false where double leaves any doubt.
bool FinalityRecorder::DiskMissesUnknown(double centreX, double centreY, double radius2, double scale) const {
  const auto misses = [&](const FrameBox& box) {
    const double dx = std::max({static_cast<double>(box.minX) - centreX, 0.0, centreX - box.maxX});
    const double dy = std::max({static_cast<double>(box.minY) - centreY, 0.0, centreY - box.maxY});
    const double size = std::max({scale, Abs(box.minX), Abs(box.maxX), Abs(box.minY),
                                  Abs(box.maxY), std::sqrt(radius2)});
    return dx * dx + dy * dy > radius2 + 1e-9 * size * size;
  };
  const auto missesAll = [&](const std::vector<FrameBox>& boxes, bool scaled) {
    for (FrameBox box : boxes) {
      if (scaled) {
        box = FrameBox{std::ldexp(box.minX, scaleExponent), std::ldexp(box.minY, scaleExponent),
                       std::ldexp(box.maxX, scaleExponent), std::ldexp(box.maxY, scaleExponent)};
      }
      if (!misses(box)) return false;
    }
    return true;
  };
  if (missesAll(unknown, false)) return true;
  return !columnsFrame.empty() && (missesAll(columnsFrame, true) || missesAll(rowsFrame, true));
}

// The vertex's circumcentre, exact and then rounded to double; false where its
// sites lie on one line.
bool FinalityRecorder::CentreOf(int32_t vertex, double& x, double& y) const {
  const std::array<int32_t, 3>& sites = triples[static_cast<size_t>(vertex)];
  float values[6];
  for (int k = 0; k < 3; ++k) {
    const auto at = static_cast<size_t>(sites[static_cast<size_t>(k)]);
    values[2 * k] = std::ldexp(xs[at], scaleExponent);
    values[2 * k + 1] = std::ldexp(ys[at], scaleExponent);
  }
  const int least = LeastExponent(values, std::size(values));
  const auto whole = [least](float v) { return Integer(std::ldexp(static_cast<double>(v), -least)); };
  const Integer ax = whole(values[0]), ay = whole(values[1]);
  const Integer bx = whole(values[2]) - ax, by = whole(values[3]) - ay;
  const Integer cx = whole(values[4]) - ax, cy = whole(values[5]) - ay;
  const Integer d = 2 * (bx * cy - by * cx);
  if (d == 0) return false;
  const Integer b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  // Each of the three integers rounds once: a few units in the last place.
  const auto wide = [](const Integer& value) { return value.convert_to<double>(); };
  const double over = wide(d);
  x = std::ldexp(wide(ax * d + cy * b2 - by * c2) / over, least);
  y = std::ldexp(wide(ay * d + bx * c2 - cx * b2) / over, least);
  return std::isfinite(x) && std::isfinite(y);
}

bool FinalityRecorder::IsFinal(int32_t point) const {
  const uint8_t flags = state[static_cast<size_t>(point)];
  if ((flags & NotFinal) != 0) return false;
  return (flags & Seen) != 0 || unknown.empty();
}

bool FinalityRecorder::IsFinalOnlyAsCut(int32_t point) const {
  return (state[static_cast<size_t>(point)] & AsCut) != 0 && IsFinal(point);
}

std::vector<SweepPoint> ConvexHull(const float* xs, const float* ys, size_t count) {
  if (count == 0) return {};
  // The extremes in eight directions span an octagon; a point strictly inside
  // it is no hull vertex, which leaves few points to sort.
  size_t extreme[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  const auto key = [&](size_t k, int direction) {
    const double x = xs[k], y = ys[k];
    switch (direction) {
      case 0: return y;
      case 1: return x + y;
      case 2: return x;
      case 3: return x - y;
      case 4: return -y;
      case 5: return -x - y;
      case 6: return -x;
      default: return y - x;
    }
  };
  for (size_t k = 1; k < count; ++k) {
    for (int direction = 0; direction < 8; ++direction) {
      if (key(k, direction) > key(extreme[direction], direction)) extreme[direction] = k;
    }
  }
  // Counter-clockwise from the lowest: -y, then x - y, x, x + y, y, ...
  const int order[8] = {4, 3, 2, 1, 0, 7, 6, 5};
  Site octagon[8];
  for (int e = 0; e < 8; ++e) octagon[e] = SiteAt(xs[extreme[order[e]]], ys[extreme[order[e]]]);
  std::vector<std::pair<float, float>> candidates;
  // In double first: a point far inside every side by more than the
  // products' rounding needs no exact turn.
  double reach = 0;
  for (const Site& corner : octagon) reach = std::max({reach, std::fabs(static_cast<double>(corner.x)), std::fabs(static_cast<double>(corner.y))});
  const double doubt = 1e-9 * reach * reach;
  for (size_t k = 0; k < count; ++k) {
    bool inside = true;
    for (int e = 0; e < 8 && inside; ++e) {
      const Site& a = octagon[e];
      const Site& b = octagon[(e + 1) % 8];
      const double cross = (static_cast<double>(b.x) - a.x) * (static_cast<double>(ys[k]) - a.y) -
                           (static_cast<double>(b.y) - a.y) * (static_cast<double>(xs[k]) - a.x);
      if (cross > doubt) continue;
      inside = cross >= -doubt && exact::Orientation(a, b, SiteAt(xs[k], ys[k])) > 0;
    }
    if (!inside) candidates.emplace_back(xs[k], ys[k]);
  }
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  if (candidates.size() < 3) {
    std::vector<SweepPoint> few;
    for (const auto& [x, y] : candidates) few.push_back(SweepPoint{x, y, -1});
    return few;
  }
  // Andrew's monotone chain, exact turns; points along a side are kept, so a
  // tile that reads the hull's points reads every point on its border.
  std::vector<std::pair<float, float>> hull(2 * candidates.size());
  size_t size = 0;
  const auto turnsNotRight = [&](const std::pair<float, float>& a, const std::pair<float, float>& b,
                             const std::pair<float, float>& c) {
    return exact::Orientation(SiteAt(a.first, a.second), SiteAt(b.first, b.second), SiteAt(c.first, c.second)) >= 0;
  };
  for (const auto& point : candidates) {
    while (size >= 2 && !turnsNotRight(hull[size - 2], hull[size - 1], point)) --size;
    hull[size++] = point;
  }
  const size_t lower = size + 1;
  for (size_t k = candidates.size() - 1; k-- > 0;) {
    while (size >= lower && !turnsNotRight(hull[size - 2], hull[size - 1], candidates[k])) --size;
    hull[size++] = candidates[k];
  }
  std::vector<SweepPoint> vertices;
  for (size_t k = 0; k + 1 < size; ++k) vertices.push_back(SweepPoint{hull[k].first, hull[k].second, -1});
  return vertices;
}
