// DelaunayWalk: vertices shared by several triangles regrouped, then one walk.
#include "DelaunayWalk.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "Console.h"
#include "ExactPredicates.h"
#include "PointSites.h"
#include "RunProgress.h"

namespace {

int TurnOfSites(const PointSet& points, int32_t a, int32_t b, int32_t c) {
  return exact::Orientation(SiteOf(points, a), SiteOf(points, b), SiteOf(points, c));
}

// The fan from the lowest index over the polygon of the sites on one circle.
std::vector<Triangle> Refan(const TriangleList& triangles, const std::vector<size_t>& group, const PointSet& points) {
  std::vector<int32_t> sites;
  for (size_t t : group) sites.insert(sites.end(), triangles[t].site, triangles[t].site + 3);
  std::sort(sites.begin(), sites.end());
  sites.erase(std::unique(sites.begin(), sites.end()), sites.end());
  const int32_t apex = sites.front();
  // The polygon is convex and the apex one of its corners: the others lie within
  // half a turn of each other around it.
  std::sort(sites.begin() + 1, sites.end(), [&](int32_t a, int32_t b) { return TurnOfSites(points, apex, a, b) > 0; });
  std::vector<Triangle> fan;
  for (size_t k = 1; k + 1 < sites.size(); ++k) fan.push_back(Triangle{{apex, sites[k], sites[k + 1]}, triangles[group[0]].vertex});
  return fan;
}

}  // namespace

void WalkTriangles(const TriangleList& triangles, const PointSet& points, ClipMask* mask, bool debugMode,
                   const std::function<void(const TriangleValues&, const TriangleShape&)>& write) {
  if (debugMode) OutputLine("\n-------------------------------");
  // How many triangles meet at each vertex; more than one on a circle of four
  // or more points. Such a vertex's triangles are written at its first, then
  // marked done (0).
  int32_t lastVertex = -1;
  for (const Triangle& t : triangles) lastVertex = std::max(lastVertex, t.vertex);
  std::vector<int32_t> sharing(static_cast<size_t>(lastVertex) + 1, 0);
  for (const Triangle& t : triangles) ++sharing[static_cast<size_t>(t.vertex)];
  std::unordered_map<int32_t, std::vector<size_t>> groups;
  for (size_t t = 0; t < triangles.size(); ++t) {
    if (sharing[static_cast<size_t>(triangles[t].vertex)] > 1) groups[triangles[t].vertex].push_back(t);
  }

  TriangleValues values{};
  double xs[4], ys[4];
  std::vector<double> ringXs(4), ringYs(4);
  PolygonParts parts;
  const auto writeOne = [&](const Triangle& triangle) {
    // Counter-clockwise from the lowest index, which is the lowest record too.
    const int32_t* s = triangle.site;
    const int first = s[0] < s[1] ? (s[0] < s[2] ? 0 : 2) : (s[1] < s[2] ? 1 : 2);
    const int32_t a = s[first], b = s[(first + 1) % 3], c = s[(first + 2) % 3];
    values.records[0] = points.records[static_cast<size_t>(a)];
    values.records[1] = points.records[static_cast<size_t>(b)];
    values.records[2] = points.records[static_cast<size_t>(c)];
    // Clockwise for the format: a, c, b, a.
    const int32_t ring[4] = {a, c, b, a};
    for (int k = 0; k < 4; ++k) {
      xs[k] = points.frame.FromFrameX(points.xs[static_cast<size_t>(ring[k])]);
      ys[k] = points.frame.FromFrameY(points.ys[static_cast<size_t>(ring[k])]);
    }
    values.area = ((xs[2] - xs[0]) * (ys[1] - ys[0]) - (ys[2] - ys[0]) * (xs[1] - xs[0])) / 2;
    const PolygonParts* cut = nullptr;
    if (mask != nullptr) {
      const ClipMask::Place place = mask->Locate(*std::min_element(xs, xs + 3), *std::min_element(ys, ys + 3),
                                                 *std::max_element(xs, xs + 3), *std::max_element(ys, ys + 3));
      if (place == ClipMask::Place::Outside) return;
      if (place == ClipMask::Place::Crossing) {
        ringXs.assign(xs, xs + 4);
        ringYs.assign(ys, ys + 4);
        if (!mask->CutPolygon(ringXs, ringYs, parts)) return;
        values.area = parts.area;
        cut = &parts;
      }
    }
    write(values, TriangleShape{xs, ys, cut});
    if (debugMode) DebugPrint("GOT Triangle %d %d %d\n", values.records[0], values.records[1], values.records[2]);
    ++values.index;
  };

  const double share = triangles.empty() ? 0 : 1.0 / static_cast<double>(triangles.size());
  for (size_t t = 0; t < triangles.size(); ++t) {
    ShowProgress(Phase::Writing, static_cast<double>(t) * share);
    int32_t& meeting = sharing[static_cast<size_t>(triangles[t].vertex)];
    if (meeting == 1) {
      writeOne(triangles[t]);
    } else if (meeting > 1) {
      meeting = 0;
      for (const Triangle& triangle : Refan(triangles, groups[triangles[t].vertex], points)) {
        writeOne(triangle);
      }
    }
  }
}
