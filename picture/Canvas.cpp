// Canvas: coverage by distance from the outline, mixed into the pixels; fills
// by scanlines through the pixel centres.
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace {

// Share of a pixel whose centre lies `distance` from the centre line of a shape
// reaching `halfWidth` from it: full inside, nothing past half a pixel outside.
double Coverage(double distance, double halfWidth) {
  return std::clamp(halfWidth + 0.5 - distance, 0.0, 1.0);
}

// Distance from (px, py) to the segment from (x1, y1) to (x2, y2).
double SegmentDistance(double px, double py, double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double lengthSquared = dx * dx + dy * dy;
  double t = 0;
  if (lengthSquared > 0) t = std::clamp(((px - x1) * dx + (py - y1) * dy) / lengthSquared, 0.0, 1.0);
  return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

}  // namespace

Canvas::Canvas(int width, int height)
    : width(width), height(height), pixels(static_cast<size_t>(width) * height * 3, 255) {}

void Canvas::Blend(int i, int j, double share, Colour colour) {
  if (share <= 0 || i < 0 || j < 0 || i >= width || j >= height) return;
  uint8_t* pixel = &pixels[(static_cast<size_t>(j) * width + i) * 3];
  const uint8_t target[3] = {colour.red, colour.green, colour.blue};
  for (int k = 0; k < 3; ++k) {
    pixel[k] = static_cast<uint8_t>(std::lround(pixel[k] + (target[k] - pixel[k]) * share));
  }
}

void Canvas::DrawLine(double x1, double y1, double x2, double y2, double thickness,
                      Colour colour) {
  const double reach = thickness / 2 + 1;
  const int left = static_cast<int>(std::floor(std::min(x1, x2) - reach));
  const int right = static_cast<int>(std::ceil(std::max(x1, x2) + reach));
  const int top = static_cast<int>(std::floor(std::min(y1, y2) - reach));
  const int bottom = static_cast<int>(std::ceil(std::max(y1, y2) + reach));
  for (int j = std::max(top, 0); j <= std::min(bottom, height - 1); ++j) {
    for (int i = std::max(left, 0); i <= std::min(right, width - 1); ++i) {
      const double distance = SegmentDistance(i + 0.5, j + 0.5, x1, y1, x2, y2);
      Blend(i, j, Coverage(distance, thickness / 2), colour);
    }
  }
}

void Canvas::DrawDisc(double x, double y, double radius, Colour colour) {
  DrawLine(x, y, x, y, 2 * radius, colour);
}

void Canvas::FillPolygon(const std::vector<std::vector<PixelPoint>>& rings, Colour colour) {
  double top = height;
  double bottom = 0;
  for (const std::vector<PixelPoint>& ring : rings) {
    for (const PixelPoint& corner : ring) {
      top = std::min(top, corner.y);
      bottom = std::max(bottom, corner.y);
    }
  }
  const int firstRow = std::max(static_cast<int>(std::floor(top)), 0);
  const int lastRow = std::min(static_cast<int>(std::ceil(bottom)), height - 1);
  std::vector<double> crossings;  // reused by every row
  for (int j = firstRow; j <= lastRow; ++j) {
    const double y = j + 0.5;
    crossings.clear();
    for (const std::vector<PixelPoint>& ring : rings) {
      for (size_t k = 0; k < ring.size(); ++k) {
        PixelPoint from = ring[k];
        PixelPoint to = ring[(k + 1) % ring.size()];
        // Half-open in y, so a row through a corner counts the two sides there
        // once together, and a level side not at all.
        if ((from.y <= y) == (to.y <= y)) continue;
        // Taken from the upper end whichever way the ring runs, so the side two
        // neighbours share crosses at the same x, to the bit, for both.
        if (to.y < from.y) std::swap(from, to);
        crossings.push_back(from.x + (y - from.y) * (to.x - from.x) / (to.y - from.y));
      }
    }
    // Each ring is walked back to its start, so each crosses the row an even
    // number of times and the sorted crossings pair up: into the shape and out.
    std::sort(crossings.begin(), crossings.end());
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
      // The pixels whose centre i + 0.5 lies in [enter, leave).
      const int first = std::max(static_cast<int>(std::ceil(crossings[k] - 0.5)), 0);
      const int last = std::min(static_cast<int>(std::ceil(crossings[k + 1] - 0.5)) - 1, width - 1);
      for (int i = first; i <= last; ++i) Blend(i, j, 1, colour);
    }
  }
}
