// CellSideSink: a finished bisector's part inside the rectangle, with its true
// ends, for the cells on its two sides.
//
// The line is the one through the two sites' midpoint, across the step between
// them, in double: p(t) = m + t * d with d = (-(y1 - y0), x1 - x0), so that
// region[0] lies on its left. An end vertex inside the closed rectangle (by its
// own float coordinates, so that every side at that vertex decides alike) is kept
// exactly; any other end is where the line leaves the rectangle towards it,
// rounded once, with the coordinate of the side it leaves by set to that side
// exactly, so the cells can walk the border from it. The edges' clipping keeps
// its own rounding; the two never meet.
#include <algorithm>
#include <cmath>
#include <limits>

#include "CellSideSink.h"

namespace {

double Wide(float value) { return static_cast<double>(value); }

constexpr double Infinite = std::numeric_limits<double>::infinity();

struct Rect {
  double minX, maxX, minY, maxY;
};

// Where the line crosses into (`entry`) and out of the rectangle, and through
// which side: 0 left, 1 right, 2 bottom, 3 top.
struct Crossing {
  double entry = -Infinite, exit = Infinite;
  int entrySide = -1, exitSide = -1;
};

// Liang-Barsky: false when the line misses the closed rectangle.
bool CrossRectangle(double mx, double my, double dx, double dy, const Rect& r, Crossing& c) {
  const double starts[4] = {r.minX - mx, r.maxX - mx, r.minY - my, r.maxY - my};
  for (int side = 0; side < 4; ++side) {
    const double along = side < 2 ? dx : dy;
    if (along == 0) {
      const bool inside = side % 2 == 0 ? starts[side] <= 0 : starts[side] >= 0;
      if (!inside) return false;
      continue;
    }
    const double t = starts[side] / along;
    // Moving towards larger values the low side is where the line comes in.
    const bool comesIn = (side % 2 == 0) == (along > 0);
    if (comesIn && t > c.entry) {
      c.entry = t;
      c.entrySide = side;
    } else if (!comesIn && t < c.exit) {
      c.exit = t;
      c.exitSide = side;
    }
  }
  return c.entry <= c.exit;
}

bool IsInside(const SweepPoint* v, const Rect& r) {
  return v->x >= r.minX && v->x <= r.maxX && v->y >= r.minY && v->y <= r.maxY;
}

float Clamp(double value, double low, double high) {
  return static_cast<float>(std::min(std::max(value, low), high));
}

}  // namespace

void CellSideSink::Begin(const SweepFrame& sweepFrame) {
  frame = sweepFrame;
  sides.clear();
  touching.clear();
  // A planar diagram of n sites has fewer than 3n bisectors.
  sides.reserve(3 * static_cast<size_t>(frame.siteCount));
}

// A bisector without ends is handed out with both its halves: it is one side.
void CellSideSink::Bisector(const FinishedBisector& e) {
  if (e.again) return;
  // Both ends at one vertex: two sites of a circle of four or more that only
  // touch there. The side has no length and parts no cells.
  if (e.end[0] != nullptr && e.end[0] == e.end[1]) return;
  const SweepPoint* s0 = e.site[0];
  const SweepPoint* s1 = e.site[1];
  const double mx = (Wide(s0->x) + s1->x) / 2;
  const double my = (Wide(s0->y) + s1->y) / 2;
  const double dx = -(Wide(s1->y) - s0->y);
  const double dy = Wide(s1->x) - s0->x;
  const Rect rect{frame.minX, frame.maxX, frame.minY, frame.maxY};

  // The sweep's end 0 lies towards smaller x on its float line (for a vertical
  // line, above): which way that is along d decides which end is which.
  const float a = e.a, b = e.b;
  const bool leansRight = b != 1.0f && LeansRight(e);
  const double floatX = b == 1.0f ? 1.0 : (leansRight ? Wide(b) : -Wide(b));
  const double floatY = b == 1.0f ? -Wide(a) : (leansRight ? -1.0 : 1.0);
  const bool endZeroFirst = floatX * dx + floatY * dy > 0;
  const SweepPoint* ends[2] = {endZeroFirst ? e.end[0] : e.end[1], endZeroFirst ? e.end[1] : e.end[0]};

  Crossing crossing;
  // Neighbours whose side is left out below still bound each other's cells.
  const auto leaveOut = [&] { touching.push_back(TouchingSites{s0->number, s1->number}); };
  if (!CrossRectangle(mx, my, dx, dy, rect, crossing)) return leaveOut();
  const double length2 = dx * dx + dy * dy;
  const auto parameter = [&](const SweepPoint* v) { return ((v->x - mx) * dx + (v->y - my) * dy) / length2; };

  float xs[2], ys[2];
  int32_t vertices[2] = {-1, -1};
  for (int k = 0; k < 2; ++k) {
    const SweepPoint* v = ends[k];
    if (v != nullptr && IsInside(v, rect)) {
      xs[k] = v->x;
      ys[k] = v->y;
      vertices[k] = v->number;
      continue;
    }
    // Where the side leaves towards this end. A vertex outside the rectangle by
    // its coordinates whose parameter says inside is a rounding away from the
    // border: it leaves by the nearer crossing.
    bool leavesByEntry = k == 0;
    if (v != nullptr) {
      const double t = parameter(v);
      if (k == 0 && t > crossing.exit) return leaveOut();   // wholly beyond the exit
      if (k == 1 && t < crossing.entry) return leaveOut();  // wholly before the entry
      if (t > crossing.entry && t < crossing.exit) leavesByEntry = t - crossing.entry < crossing.exit - t;
    }
    const double t = leavesByEntry ? crossing.entry : crossing.exit;
    const int side = leavesByEntry ? crossing.entrySide : crossing.exitSide;
    double x = mx + t * dx, y = my + t * dy;
    if (side == 0) x = rect.minX;
    if (side == 1) x = rect.maxX;
    if (side == 2) y = rect.minY;
    if (side == 3) y = rect.maxY;
    xs[k] = Clamp(x, rect.minX, rect.maxX);
    ys[k] = Clamp(y, rect.minY, rect.maxY);
  }
  // A side that only touches the rectangle bounds no cell there, and nor does
  // one that runs along a side of it from a vertex rounded onto that side: the
  // border itself parts the two cells there, and a cell walk that met the side
  // would take the border twice and find no ring.
  if (vertices[0] < 0 || vertices[1] < 0) {
    if (xs[0] == xs[1] && ys[0] == ys[1]) return leaveOut();
    if (xs[0] == xs[1] && (xs[0] == rect.minX || xs[0] == rect.maxX)) return leaveOut();
    if (ys[0] == ys[1] && (ys[0] == rect.minY || ys[0] == rect.maxY)) return leaveOut();
  }

  if (frame.scaleExponent != 0) {
    for (int k = 0; k < 2; ++k) {
      xs[k] = std::min(std::max(std::ldexp(xs[k], -frame.scaleExponent), frame.unscaledMinX), frame.unscaledMaxX);
      ys[k] = std::min(std::max(std::ldexp(ys[k], -frame.scaleExponent), frame.unscaledMinY), frame.unscaledMaxY);
    }
  }
  sides.push_back(CellSide{xs[0], ys[0], xs[1], ys[1], s0->number, s1->number, vertices[0], vertices[1]});
}
