// FloatSites: rounding once, dropping repeats.
#include "FloatSites.h"

#include <algorithm>
#include <set>
#include <utility>

// Rounds to float before looking in the set, so points that differ only below float precision
// become one site, kept where first met; `points` must not be empty, since the bounds are read
// through iterators.
FloatSites DistinctFloatSites(const Points& points) {
  FloatSites sites;
  std::set<std::pair<float, float>> seen;
  for (const Point& p : points) {
    const float x = static_cast<float>(p[0]), y = static_cast<float>(p[1]);
    if (!seen.insert({x, y}).second) continue;
    sites.xs.push_back(x);
    sites.ys.push_back(y);
  }
  const auto [minX, maxX] = std::minmax_element(sites.xs.begin(), sites.xs.end());
  const auto [minY, maxY] = std::minmax_element(sites.ys.begin(), sites.ys.end());
  sites.rect[0] = *minX;
  sites.rect[1] = *maxX;
  sites.rect[2] = *minY;
  sites.rect[3] = *maxY;
  return sites;
}

// Works on the current sides, so repeated calls add up.
void FloatSites::Widen(float x, float y) {
  rect[0] -= x;
  rect[1] += x;
  rect[2] -= y;
  rect[3] += y;
}
