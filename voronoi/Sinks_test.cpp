// The sinks beside the default edges: Delaunay triangles held to exact
// arithmetic, and edges whose vertices are circumcentres, which depend on their
// own three sites alone.
#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_int.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "EdgeSink.h"
#include "FloatSites.h"
#include "PointMakers.h"
#include "TestRows.h"
#include "TriangleSink.h"
#include "VoronoiSweep.h"

namespace {

using Rational = boost::multiprecision::cpp_rational;

struct ExactPoint {
  Rational x, y;
};

// Every float is a rational, so these signs are the truth for the sites given.
Rational Cross(const ExactPoint& a, const ExactPoint& b, const ExactPoint& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

int InCircle(const ExactPoint& a, const ExactPoint& b, const ExactPoint& c, const ExactPoint& d) {
  const Rational ax = a.x - d.x, ay = a.y - d.y, bx = b.x - d.x, by = b.y - d.y, cx = c.x - d.x, cy = c.y - d.y;
  const Rational det = (ax * ax + ay * ay) * (bx * cy - cx * by) - (bx * bx + by * by) * (ax * cy - cx * ay) +
                       (cx * cx + cy * cy) * (ax * by - bx * ay);
  return det > 0 ? 1 : (det < 0 ? -1 : 0);
}

// Twice the area of the convex hull (Andrew's monotone chain).
Rational TwiceHullArea(std::vector<ExactPoint> points) {
  std::sort(points.begin(), points.end(),
            [](const ExactPoint& p, const ExactPoint& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); });
  std::vector<ExactPoint> hull;
  for (int pass = 0; pass < 2; ++pass) {
    const size_t start = hull.size();
    for (const ExactPoint& p : points) {
      while (hull.size() >= start + 2 && Cross(hull[hull.size() - 2], hull.back(), p) <= 0) hull.pop_back();
      hull.push_back(p);
    }
    hull.pop_back();
    std::reverse(points.begin(), points.end());
  }
  Rational twice = 0;
  for (size_t i = 0; i < hull.size(); ++i) {
    const ExactPoint& p = hull[i];
    const ExactPoint& q = hull[(i + 1) % hull.size()];
    twice += p.x * q.y - q.x * p.y;
  }
  return twice;
}

// Empty when the triangles are the Delaunay triangulation of the distinct
// sites: each counter-clockwise with no site inside its circle, no directed side
// twice (no overlap), their areas adding up to the hull's (no gap), and the
// triangles that share a vertex number on one circle.
std::string CheckTriangles(const FloatSites& sites, const TriangleList& triangles) {
  std::vector<ExactPoint> points;
  for (size_t i = 0; i < sites.xs.size(); ++i) points.push_back({Rational(sites.xs[i]), Rational(sites.ys[i])});
  const auto n = static_cast<int32_t>(points.size());
  std::ostringstream faults;
  std::set<std::pair<int32_t, int32_t>> sides;
  std::map<int32_t, std::set<int32_t>> circles;  // vertex number -> its sites
  Rational twiceArea = 0;
  for (const Triangle& t : triangles) {
    if (std::any_of(t.site, t.site + 3, [n](int32_t s) { return s < 0 || s >= n; }) || t.vertex < 0) {
      faults << "a triangle names site " << t.site[0] << ", " << t.site[1] << ", " << t.site[2] << " or vertex "
             << t.vertex << "; ";
      continue;
    }
    const ExactPoint& a = points[t.site[0]];
    const ExactPoint& b = points[t.site[1]];
    const ExactPoint& c = points[t.site[2]];
    const Rational twice = Cross(a, b, c);
    if (twice <= 0) faults << "triangle " << t.site[0] << " " << t.site[1] << " " << t.site[2] << " not counter-clockwise; ";
    twiceArea += twice;
    for (int k = 0; k < 3; ++k) {
      if (!sides.insert({t.site[k], t.site[(k + 1) % 3]}).second) {
        faults << "side " << t.site[k] << "-" << t.site[(k + 1) % 3] << " in two triangles; ";
      }
      circles[t.vertex].insert(t.site[k]);
    }
    for (int32_t s = 0; s < n; ++s) {
      if (s != t.site[0] && s != t.site[1] && s != t.site[2] && InCircle(a, b, c, points[s]) > 0) {
        faults << "site " << s << " inside the circle of " << t.site[0] << " " << t.site[1] << " " << t.site[2] << "; ";
      }
    }
  }
  if (twiceArea != TwiceHullArea(points)) faults << "the areas do not add up to the hull's; ";
  for (const auto& [vertex, group] : circles) {
    const std::vector<int32_t> on(group.begin(), group.end());
    for (size_t k = 3; k < on.size(); ++k) {
      if (InCircle(points[on[0]], points[on[1]], points[on[2]], points[on[k]]) != 0) {
        faults << "vertex " << vertex << " joins sites off one circle; ";
      }
    }
  }
  return faults.str();
}

struct TriangleCase {
  const char* name;
  std::function<Points()> points;
};

class TriangleSinkTest : public testing::TestWithParam<TriangleCase> {};

// The exact points on the circle x^2 + y^2 = 25, and its centre.
Points CircleOfTwelve() {
  Points points{{0, 0}};
  for (const auto& [x, y] : {std::pair{5, 0}, {4, 3}, {3, 4}, {0, 5}, {-3, 4}, {-4, 3}, {-5, 0}, {-4, -3},
                             {-3, -4}, {0, -5}, {3, -4}, {4, -3}}) {
    points.push_back({static_cast<double>(x), static_cast<double>(y)});
  }
  return points;
}

TEST_P(TriangleSinkTest, GivesTheExactDelaunayTriangles) {
  const FloatSites sites = DistinctFloatSites(GetParam().points());
  VoronoiSweep sweep;
  TriangleSink sink;
  ASSERT_TRUE(sweep.Generate(sites.xs.data(), sites.ys.data(), static_cast<int32_t>(sites.xs.size()), sites.rect[0],
                             sites.rect[1], sites.rect[2], sites.rect[3], sink));
  EXPECT_EQ(CheckTriangles(sites, sink.Triangles()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, TriangleSinkTest,
    testing::Values(TriangleCase{"uniform_1", [] { return UniformPoints(60, {0, 0, 100, 100}, 1); }},
                    TriangleCase{"uniform_2", [] { return UniformPoints(60, {0, 0, 100, 100}, 2); }},
                    TriangleCase{"clustered", [] { return ClusteredPoints(60, 2, {0, 0, 100, 100}, 0.01, 3); }},
                    TriangleCase{"square_grid", [] { return GridPoints(7, 6, 1); }},
                    TriangleCase{"hexagonal_grid", [] { return GridPoints(6, 6, 2, {0, 0}, true); }},
                    TriangleCase{"circle_and_centre", CircleOfTwelve},
                    TriangleCase{"one_line", [] { return LinePoints(8, {0, 0}, {1, 0.5}); }},
                    TriangleCase{"far_coordinates", [] { return UniformPoints(40, {1e30, -1e30, 1e28, 1e28}, 4); }}),
    RowName());

// Coincident points are one site, named by the first of them, as edges name it.
TEST(TriangleSinkTest, NamesAMergedGroupByItsFirstPoint) {
  const std::vector<float> xs{0, 4, 2, 4, 2}, ys{0, 0, 3, 0, 3};
  VoronoiSweep sweep;
  TriangleSink sink;
  ASSERT_TRUE(sweep.Generate(xs.data(), ys.data(), 5, -1, 5, -1, 4, sink));
  ASSERT_EQ(sink.Triangles().size(), 1u);
  const Triangle& t = sink.Triangles()[0];
  std::set<int32_t> named(t.site, t.site + 3);
  EXPECT_EQ(named, (std::set<int32_t>{0, 1, 2}));
  EXPECT_EQ(t.vertex, 0);
}

// Edges of a run on part of the points, far inside that part, against the whole
// run's: with circumcentres for vertices each of them comes out bit for bit,
// which lets separate runs on overlapping parts share their edges.
TEST(EdgeSinkTest, CircumcentreVerticesDependOnTheirSitesAlone) {
  const FloatSites all = DistinctFloatSites(UniformPoints(4000, {0, 0, 100, 100}, 7));
  std::vector<float> partXs, partYs;
  std::vector<int32_t> indexInAll;
  for (size_t i = 0; i < all.xs.size(); ++i) {
    if (all.xs[i] < 60) {
      partXs.push_back(all.xs[i]);
      partYs.push_back(all.ys[i]);
      indexInAll.push_back(static_cast<int32_t>(i));
    }
  }
  using Segment = std::array<float, 4>;
  const auto edgesWithin = [](EdgeSink& sink, const std::function<int32_t(int32_t)>& name) {
    std::map<std::pair<int32_t, int32_t>, std::vector<Segment>> found;
    sink.ResetIterator();
    Edge e;
    while (sink.NextEdge(e)) {
      const bool inside = std::min({e.x1, e.x2, e.y1, e.y2}) > 10 && std::max({e.x1, e.x2, e.y1, e.y2}) < 40;
      if (inside) found[{name(e.left), name(e.right)}].push_back({e.x1, e.y1, e.x2, e.y2});
    }
    return found;
  };
  VoronoiSweep sweep;
  EdgeSink whole(EdgeSink::Sites::Kept, VertexRule::Circumcentre), part(EdgeSink::Sites::Kept, VertexRule::Circumcentre);
  ASSERT_TRUE(sweep.Generate(all.xs.data(), all.ys.data(), static_cast<int32_t>(all.xs.size()), 0, 100, 0, 100, whole));
  ASSERT_TRUE(sweep.Generate(partXs.data(), partYs.data(), static_cast<int32_t>(partXs.size()), 0, 100, 0, 100, part));
  const auto wholeEdges = edgesWithin(whole, [](int32_t i) { return i; });
  const auto partEdges = edgesWithin(part, [&](int32_t i) { return indexInAll[i]; });
  EXPECT_GT(wholeEdges.size(), 500u);
  EXPECT_EQ(partEdges, wholeEdges);
}

}  // namespace
