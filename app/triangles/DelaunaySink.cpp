// DelaunaySink: triangles as the events come, circles joined at the end.
#include "DelaunaySink.h"

#include <algorithm>
#include <numeric>

#include "ExactPredicates.h"
#include "PointSites.h"

void DelaunaySink::Begin(const SweepFrame& frame) {
  triangles.clear();
  // A planar triangulation of n sites has fewer than 2n triangles.
  triangles.reserve(2 * static_cast<size_t>(frame.siteCount));
  firstTriangle.clear();
  joins.clear();
  parent.clear();
}

// Several events may carry the same vertex number. Each adds a triangle, but firstTriangle keeps
// the index of the earliest, which Bisector later uses to stand for that vertex.
void DelaunaySink::Vertex(const CircleEvent& event) {
  const int32_t vertex = event.vertex->number;
  // At least doubling keeps repeated growth cheap: with size 8, vertex 8 resizes to 16. New slots
  // hold -1, meaning no triangle yet.
  if (static_cast<size_t>(vertex) >= firstTriangle.size()) {
    firstTriangle.resize(std::max(static_cast<size_t>(vertex) + 1, 2 * firstTriangle.size()), -1);
  }
  if (firstTriangle[static_cast<size_t>(vertex)] < 0) {
    firstTriangle[static_cast<size_t>(vertex)] = static_cast<int32_t>(triangles.size());
  }
  triangles.push_back(Triangle{{event.site[0]->number, event.site[1]->number, event.site[2]->number}, vertex});
}

// A bisector of no length between two vertex records: their triangles share
// its two sites, and lie on one circle when the one's third site lies on the
// other's circle.
void DelaunaySink::Bisector(const FinishedBisector& bisector) {
  const SweepPoint* a = bisector.end[0];
  const SweepPoint* b = bisector.end[1];
  // Equal numbers need no join, since their triangles already carry the same vertex.
  if (bisector.again || a == nullptr || b == nullptr || a->number == b->number || a->x != b->x || a->y != b->y) {
    return;
  }
  const auto triangleOf = [&](const SweepPoint* vertex) -> const Triangle* {
    if (static_cast<size_t>(vertex->number) >= firstTriangle.size()) return nullptr;
    const int32_t t = firstTriangle[static_cast<size_t>(vertex->number)];
    return t < 0 ? nullptr : &triangles[static_cast<size_t>(t)];
  };
  const Triangle* first = triangleOf(a);
  const Triangle* second = triangleOf(b);
  if (first == nullptr || second == nullptr) return;
  const auto at = [&](int32_t site) { return SiteOf(points, site); };
  // Sites the triangles share are skipped; the first unshared one decides alone. With sites 1, 2,
  // 3 and 2, 3, 4, only 4 is tested, and only an exact zero joins the vertices.
  for (int32_t other : second->site) {
    if (std::find(first->site, first->site + 3, other) != first->site + 3) continue;
    if (exact::InCircle(at(first->site[0]), at(first->site[1]), at(first->site[2]), at(other)) == 0) {
      joins.emplace_back(a->number, b->number);
    }
    return;
  }
}

void DelaunaySink::Discard() {
  triangles.clear();
  firstTriangle.clear();
  joins.clear();
}

// Halves the path while climbing: with parents 5 to 3 to 1, entry 5 is pointed at 1 and the walk
// goes straight there.
int32_t DelaunaySink::Root(int32_t vertex) {
  while (parent[static_cast<size_t>(vertex)] != vertex) {
    parent[static_cast<size_t>(vertex)] = parent[static_cast<size_t>(parent[static_cast<size_t>(vertex)])];
    vertex = parent[static_cast<size_t>(vertex)];
  }
  return vertex;
}

const TriangleList& DelaunaySink::Triangles() {
  if (joins.empty()) return triangles;
  // Joined numbers both passed the bounds check in Bisector, so this size covers them.
  parent.resize(firstTriangle.size());
  std::iota(parent.begin(), parent.end(), 0);
  for (const auto& [a, b] : joins) {
    const int32_t ra = Root(a), rb = Root(b);
    // Linking the larger root under the smaller leaves each group named by its lowest number:
    // joins (4,7) and (7,2) turn 4 and 7 into 2.
    parent[static_cast<size_t>(std::max(ra, rb))] = std::min(ra, rb);
  }
  // With joins emptied, a repeated call returns the relabelled list at once.
  joins.clear();
  for (Triangle& t : triangles) t.vertex = Root(t.vertex);
  return triangles;
}
