// Generator fuzz target: the fuzzer's bytes become a point set and a clip
// rectangle, Generate runs, and whatever the points, the result must hold:
//   - Generate succeeds (it may only fail for want of memory);
//   - every segment has finite ends inside the rectangle, give or take one float
//     rounding at the rectangle's magnitude;
//   - a second Generate on a used object gives the bits of a fresh object.
// A broken promise is reported through Violation (Violation.h).
//
// The bytes are read as a small program of point makers, so that mutations reach
// the inputs that break sweeps: raw bit patterns (NaN, infinities, denormals),
// exact duplicates, collinear runs, square and hexagonal grids, cocircular rings,
// neighbours one float step apart, and offsets far from the origin.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ByteReader.h"
#include "Points.h"
#include "EdgeSink.h"
#include "Violation.h"
#include "VoronoiSweep.h"

namespace {

constexpr size_t MaxPoints = 4096;

const float SpecialValues[] = {
    0.0f, -0.0f, 1.0f, -1.0f, 0.5f,
    std::numeric_limits<float>::quiet_NaN(),
    std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
    std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
    std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
    1e30f, -1e30f, 1e-30f, 1e15f, 1e-15f, 500000.0f, 4500000.0f, 16777216.0f,
};
constexpr size_t SpecialCount = sizeof SpecialValues / sizeof SpecialValues[0];

float Special(uint8_t byte) { return SpecialValues[byte % SpecialCount]; }

struct PointSet {
  std::vector<float> xs, ys;
  void Add(double x, double y) {
    if (xs.size() >= MaxPoints) return;
    xs.push_back(static_cast<float>(x));
    ys.push_back(static_cast<float>(y));
  }
  size_t Pick(uint8_t byte) const { return byte % xs.size(); }
};

// The grid unit and the offset of structured makers.
struct Frame {
  double unit = 1;
  double offsetX = 0;
  double offsetY = 0;
};

void MakePoints(ByteReader& in, const Frame& frame, PointSet& set) {
  while (!in.AtEnd() && set.xs.size() < MaxPoints) {
    const uint8_t maker = in.Byte();
    const bool empty = set.xs.empty();
    switch (maker % 8) {
      case 0: {  // any bit pattern
        const float x = in.RawFloat();
        set.Add(x, in.RawFloat());
        break;
      }
      case 1: {  // a small lattice point
        const int i = in.SignedByte();
        const int j = in.SignedByte();
        set.Add(frame.offsetX + i * frame.unit, frame.offsetY + j * frame.unit);
        break;
      }
      case 2: {  // an exact duplicate
        const uint8_t which = in.Byte();
        if (!empty) set.Add(set.xs[set.Pick(which)], set.ys[set.Pick(which)]);
        break;
      }
      case 3: {  // a collinear run from an earlier point
        const uint8_t which = in.Byte();
        const int dx = in.SignedByte(), dy = in.SignedByte();
        const int count = in.Byte() % 64 + 2;
        const double x0 = empty ? frame.offsetX : set.xs[set.Pick(which)];
        const double y0 = empty ? frame.offsetY : set.ys[set.Pick(which)];
        for (int k = 1; k <= count; ++k) set.Add(x0 + k * dx * frame.unit, y0 + k * dy * frame.unit);
        break;
      }
      case 4: {  // a neighbour one float step away in x, y or both
        const uint8_t which = in.Byte();
        const uint8_t how = in.Byte();
        if (empty) break;
        float x = set.xs[set.Pick(which)], y = set.ys[set.Pick(which)];
        const float inf = std::numeric_limits<float>::infinity();
        if (how & 1) x = std::nextafter(x, (how & 2) ? inf : -inf);
        if (how & 4) y = std::nextafter(y, (how & 8) ? inf : -inf);
        set.Add(x, y);
        break;
      }
      case 5: {  // special values
        const float x = Special(in.Byte());
        set.Add(x, Special(in.Byte()));
        break;
      }
      case 6: {  // a square or hexagonal grid: cocircular quadruples everywhere
        const uint8_t shape = in.Byte();
        const int columns = shape % 8 + 2, rows = (shape >> 3) % 8 + 2;
        const bool hexagonal = shape & 0x80;
        const double rowStep = hexagonal ? frame.unit * std::sqrt(3.0) / 2 : frame.unit;
        for (int r = 0; r < rows; ++r) {
          const double shift = hexagonal && (r & 1) ? frame.unit / 2 : 0;
          for (int c = 0; c < columns; ++c) {
            set.Add(frame.offsetX + c * frame.unit + shift, frame.offsetY + r * rowStep);
          }
        }
        break;
      }
      case 7: {  // a ring of cocircular points around an earlier one
        const uint8_t which = in.Byte();
        const uint8_t ring = in.Byte();
        const int count = ring % 12 + 3;
        const double radius = (ring / 12 + 1) * frame.unit;
        const double cx = empty ? frame.offsetX : set.xs[set.Pick(which)];
        const double cy = empty ? frame.offsetY : set.ys[set.Pick(which)];
        for (int k = 0; k < count; ++k) {
          const double angle = 2 * M_PI * k / count;
          set.Add(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
        }
        break;
      }
    }
  }
}

struct Rect {
  float minX, maxX, minY, maxY;
};

// The finite points' bounds widened by `percent`, as the tool's own rectangle is.
Rect BoundsRect(const PointSet& set, int percent) {
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  bool first = true;
  for (size_t i = 0; i < set.xs.size(); ++i) {
    if (!std::isfinite(set.xs[i]) || !std::isfinite(set.ys[i])) continue;
    if (first || set.xs[i] < minX) minX = set.xs[i];
    if (first || set.xs[i] > maxX) maxX = set.xs[i];
    if (first || set.ys[i] < minY) minY = set.ys[i];
    if (first || set.ys[i] > maxY) maxY = set.ys[i];
    first = false;
  }
  const Bounds clip = WidenedBounds(Bounds{minX, minY, maxX, maxY}, percent);
  return Rect{static_cast<float>(clip.minX), static_cast<float>(clip.maxX), static_cast<float>(clip.minY),
              static_cast<float>(clip.maxY)};
}

bool IsFinite(const Rect& r) {
  return std::isfinite(r.minX) && std::isfinite(r.maxX) && std::isfinite(r.minY) && std::isfinite(r.maxY);
}

using Segments = std::vector<float>;  // x1, y1, x2, y2 of each segment in order

Segments Run(VoronoiSweep& sweep, EdgeSink& edges, const PointSet& set, size_t count, const Rect& r) {
  if (!sweep.Generate(set.xs.data(), set.ys.data(), static_cast<int32_t>(count), r.minX, r.maxX, r.minY,
                      r.maxY, edges)) {
    Violation("Generate failed on " + std::to_string(count) + " points");
  }
  Segments result;
  Edge e;
  edges.ResetIterator();
  while (edges.NextEdge(e)) result.insert(result.end(), {e.x1, e.y1, e.x2, e.y2});
  return result;
}

// One float rounding at the larger magnitude of the two bounds.
float Slack(float low, float high) {
  const float magnitude = std::fmax(std::fabs(low), std::fabs(high));
  return std::fmax(magnitude * std::numeric_limits<float>::epsilon(), std::numeric_limits<float>::denorm_min());
}

void CheckInside(const Segments& segments, const Rect& r) {
  const float low[2] = {std::fmin(r.minX, r.maxX), std::fmin(r.minY, r.maxY)};
  const float high[2] = {std::fmax(r.minX, r.maxX), std::fmax(r.minY, r.maxY)};
  const float slack[2] = {Slack(low[0], high[0]), Slack(low[1], high[1])};
  for (size_t i = 0; i < segments.size(); ++i) {
    const float v = segments[i];
    const int axis = i % 2;
    if (!std::isfinite(v) || v < low[axis] - slack[axis] || v > high[axis] + slack[axis]) {
      const size_t k = i / 4;
      char text[200];
      std::snprintf(text, sizeof text, "segment %zu (%.9g, %.9g) - (%.9g, %.9g) outside [%.9g, %.9g] x [%.9g, %.9g]", k,
                    segments[4 * k], segments[4 * k + 1], segments[4 * k + 2], segments[4 * k + 3], r.minX, r.maxX,
                    r.minY, r.maxY);
      Violation(text);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const uint8_t setup = in.Byte();
  Frame frame;
  frame.unit = std::ldexp(1.0, static_cast<int>(in.Byte() % 161) - 80);
  if (setup & 1) {
    frame.offsetX = Special(in.Byte());
    frame.offsetY = Special(in.Byte());
  }
  if (!std::isfinite(frame.offsetX) || !std::isfinite(frame.offsetY)) frame.offsetX = frame.offsetY = 0;
  const int percent = in.Byte() % 101;
  Rect rect{0, 0, 0, 0};
  if (setup & 2) rect = Rect{in.RawFloat(), in.RawFloat(), in.RawFloat(), in.RawFloat()};

  PointSet set;
  MakePoints(in, frame, set);
  if (!(setup & 2) || !IsFinite(rect)) rect = BoundsRect(set, percent);
  if (!IsFinite(rect)) return 0;  // the tool never hands the generator such a rectangle

  // A used object first runs on a prefix of the points, so its pools, tables
  // and result list are in another state than a fresh one's.
  VoronoiSweep used;
  EdgeSink usedEdges;
  CheckInside(Run(used, usedEdges, set, set.xs.size() / 2, rect), rect);
  const Segments again = Run(used, usedEdges, set, set.xs.size(), rect);
  VoronoiSweep fresh;
  EdgeSink freshEdges;
  const Segments expected = Run(fresh, freshEdges, set, set.xs.size(), rect);
  CheckInside(expected, rect);
  if (again.size() != expected.size() ||
      (!expected.empty() && std::memcmp(again.data(), expected.data(), expected.size() * sizeof(float)) != 0)) {
    Violation("a second Generate gave " + std::to_string(again.size()) + " values, a fresh object " +
              std::to_string(expected.size()) + ", or other bits");
  }
  return 0;
}
