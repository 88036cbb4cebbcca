// A second answer to the same question, for tests: the Voronoi cells of distinct
// sites cut to a rectangle, each found in double by clipping the rectangle with
// the half-plane of every nearer site, nearest first. Slow (about n^2 log n) and
// plain, so it shares no idea with the sweep: no beach line, no events, no
// float rounding of the sites' bisectors.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <set>
#include <vector>

namespace reference {

struct Point {
  double x, y;
};

using Polygon = std::vector<Point>;

// Keeps the part of `cell` where (x - site) . d <= limit, that is nearer to
// `site` than to the site at site + d.
inline Polygon ClipToHalfPlane(const Polygon& cell, Point site, Point d, double limit) {
  Polygon kept;
  const size_t n = cell.size();
  for (size_t i = 0; i < n; ++i) {
    const Point p = cell[i], q = cell[(i + 1) % n];
    const double fp = (p.x - site.x) * d.x + (p.y - site.y) * d.y - limit;
    const double fq = (q.x - site.x) * d.x + (q.y - site.y) * d.y - limit;
    if (fp <= 0) kept.push_back(p);
    if ((fp < 0 && fq > 0) || (fp > 0 && fq < 0)) {
      const double t = fp / (fp - fq);
      kept.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
    }
  }
  return kept;
}

// The cell of every distinct site, cut to [minX, maxX] x [minY, maxY];
// coincident sites share the cell of the first.
inline std::vector<Polygon> Cells(const std::vector<float>& xs, const std::vector<float>& ys,
                                  const float rect[4]) {
  const size_t n = xs.size();
  std::vector<Polygon> cells(n);
  std::vector<size_t> order(n);
  std::set<std::pair<float, float>> seen;
  for (size_t i = 0; i < n; ++i) {
    if (!seen.insert({xs[i], ys[i]}).second) continue;
    const Point site{xs[i], ys[i]};
    Polygon cell{{rect[0], rect[2]}, {rect[1], rect[2]}, {rect[1], rect[3]}, {rect[0], rect[3]}};
    std::iota(order.begin(), order.end(), size_t{0});
    const auto distance = [&](size_t j) { return std::hypot(xs[j] - site.x, ys[j] - site.y); };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return distance(a) < distance(b); });
    for (size_t j : order) {
      if (cell.empty()) break;
      const Point d{xs[j] - site.x, ys[j] - site.y};
      if (d.x == 0 && d.y == 0) continue;
      // A site more than twice as far as the cell's farthest corner cuts nothing.
      double reach = 0;
      for (const Point& p : cell) reach = std::max(reach, std::hypot(p.x - site.x, p.y - site.y));
      if (distance(j) > 2 * reach) break;
      cell = ClipToHalfPlane(cell, site, d, (d.x * d.x + d.y * d.y) / 2);
    }
    cells[i] = cell;
  }
  return cells;
}

inline double Perimeter(const Polygon& cell) {
  double length = 0;
  for (size_t i = 0; i < cell.size(); ++i) {
    const Point p = cell[i], q = cell[(i + 1) % cell.size()];
    length += std::hypot(q.x - p.x, q.y - p.y);
  }
  return length;
}

// Total length of the Voronoi edges inside the rectangle: every inner edge is
// on the border of two cells, the rectangle's sides on the border of one.
inline double EdgeLength(const std::vector<float>& xs, const std::vector<float>& ys, const float rect[4]) {
  double perimeters = 0;
  for (const Polygon& cell : Cells(xs, ys, rect)) perimeters += Perimeter(cell);
  const double frame = 2.0 * ((double{rect[1]} - rect[0]) + (double{rect[3]} - rect[2]));
  return (perimeters - frame) / 2;
}

}  // namespace reference
