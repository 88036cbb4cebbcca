// Checks a generator result without a second implementation: every segment lies
// in the rectangle, and along every segment of non-zero length the two nearest
// sites are equally far. Nearest sites are found through a uniform grid, so a
// few thousand sites check in milliseconds.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "EdgeSink.h"

using SegmentList = std::vector<std::array<float, 4>>;

// Reads an edge sink's result, ends only.
inline SegmentList ReadSegments(EdgeSink& edges) {
  SegmentList result;
  Edge e;
  edges.ResetIterator();
  while (edges.NextEdge(e)) result.push_back({e.x1, e.y1, e.x2, e.y2});
  return result;
}

class NearestSites {
 public:
  NearestSites(const std::vector<float>& xs, const std::vector<float>& ys) : xs_(xs), ys_(ys) {
    minX_ = *std::min_element(xs.begin(), xs.end());
    minY_ = *std::min_element(ys.begin(), ys.end());
    const double spanX = *std::max_element(xs.begin(), xs.end()) - minX_;
    const double spanY = *std::max_element(ys.begin(), ys.end()) - minY_;
    cells_ = std::max(1, static_cast<int>(std::sqrt(xs.size() / 2.0)));
    cellW_ = std::max(spanX, spanY) / cells_ + 1e-300;
    grid_.resize(static_cast<size_t>(cells_) * cells_);
    for (size_t i = 0; i < xs.size(); ++i) grid_[Cell(xs[i], ys[i])].push_back(i);
  }

  // Distances to the nearest and second-nearest sites of (x, y); the sites must be distinct.
  std::pair<double, double> TwoNearest(double x, double y) const {
    double d1 = INFINITY, d2 = INFINITY;
    for (int ring = 0; ring <= 2 * cells_; ++ring) {
      const int cx = Clamp((x - minX_) / cellW_), cy = Clamp((y - minY_) / cellW_);
      for (int gx = cx - ring; gx <= cx + ring; ++gx) {
        for (int gy = cy - ring; gy <= cy + ring; ++gy) {
          if (gx < 0 || gy < 0 || gx >= cells_ || gy >= cells_) continue;
          if (std::max(std::abs(gx - cx), std::abs(gy - cy)) != ring) continue;
          for (size_t i : grid_[static_cast<size_t>(gx) * cells_ + gy]) {
            const double d = std::hypot(xs_[i] - x, ys_[i] - y);
            if (d < d1) { d2 = d1; d1 = d; } else if (d < d2) { d2 = d; }
          }
        }
      }
      // Any site outside the rings seen so far is at least ring * cellW_ away
      // from the query's cell, which is outside its boundary by at most a cell.
      if (d2 < (ring - 1) * cellW_) break;
    }
    return {d1, d2};
  }

 private:
  int Clamp(double cell) const { return std::min(cells_ - 1, std::max(0, static_cast<int>(cell))); }
  size_t Cell(float x, float y) const {
    return static_cast<size_t>(Clamp((x - minX_) / cellW_)) * cells_ + Clamp((y - minY_) / cellW_);
  }
  const std::vector<float>& xs_;
  const std::vector<float>& ys_;
  double minX_, minY_, cellW_;
  int cells_;
  std::vector<std::vector<size_t>> grid_;
};

// Empty when the diagram holds; else a description of the first fault found.
// `tolerance` is relative to the larger side of the rectangle.
inline std::string CheckDiagram(const std::vector<float>& xs, const std::vector<float>& ys,
                                const float rect[4], const SegmentList& segments, double tolerance) {
  const double extent = std::max(rect[1] - rect[0], rect[3] - rect[2]);
  const double slack = extent * 1e-6;
  const NearestSites nearest(xs, ys);
  for (size_t k = 0; k < segments.size(); ++k) {
    const auto& s = segments[k];
    std::ostringstream where;
    where << "segment " << k << " (" << s[0] << ", " << s[1] << ") - (" << s[2] << ", " << s[3] << ")";
    for (int e = 0; e < 4; ++e) {
      if (!std::isfinite(s[e])) return where.str() + " is not finite";
    }
    for (int end = 0; end < 2; ++end) {
      const double x = s[2 * end], y = s[2 * end + 1];
      if (x < rect[0] - slack || x > rect[1] + slack || y < rect[2] - slack || y > rect[3] + slack)
        return where.str() + " leaves the rectangle";
    }
    if (s[0] == s[2] && s[1] == s[3]) continue;  // zero-length: an edge outside, or at a vertex
    for (double t : {0.25, 0.5, 0.75}) {
      const double x = s[0] + t * (s[2] - s[0]), y = s[1] + t * (s[3] - s[1]);
      const auto [d1, d2] = nearest.TwoNearest(x, y);
      if (d2 - d1 > tolerance * extent) {
        where << " at t=" << t << ": nearest sites " << d1 << " and " << d2 << " away";
        return where.str();
      }
    }
  }
  return "";
}
