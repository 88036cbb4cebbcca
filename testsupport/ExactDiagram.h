// ExactDiagram: the Voronoi diagram of a small set of float sites, decided in
// exact integer and rational arithmetic, for tests that hold the generator to
// the last float step.
//
// Contract
//   Built from distinct float sites (any finite floats, subnormal ones
//   included). Two sites are neighbours when the diagram has an edge of
//   positive length between them: some open disc has both on its rim and no
//   site inside or on it. That edge's ends are circumcentres of the sites,
//   given as exact rationals (an end at infinity is absent). Nothing is
//   rounded on the way: every coordinate is scaled to an integer by the
//   smallest float step among them, so the answers are the truth for the sites
//   as given.
//
// Cost
//   O(n^3) over long integers: meant for sets of a few dozen sites.
#pragma once

#include <boost/multiprecision/cpp_int.hpp>

#include <optional>
#include <string>
#include <vector>

class ExactDiagram {
 public:
  using Rational = boost::multiprecision::cpp_rational;
  struct Vertex {
    Rational x, y;
  };
  // The edge between two neighbours, along their bisector.
  struct Edge {
    std::optional<Vertex> from, to;  // absent: the edge runs to infinity there
  };

  ExactDiagram(const std::vector<float>& xs, const std::vector<float>& ys);

  int SiteCount() const { return static_cast<int>(edges.size()); }
  bool AreNeighbours(int i, int j) const { return edges[i][j].has_value(); }
  // The edge between neighbours i and j; only for neighbours.
  const Edge& EdgeBetween(int i, int j) const { return *edges[i][j]; }
  // Pairs of neighbours, each once.
  int NeighbourPairs() const;

  // The largest distance along either axis from (x, y) to the nearer end of
  // the edge between neighbours i and j, in double; infinite when the edge has
  // no finite end.
  double DistanceToNearerEnd(int i, int j, float x, float y) const;
  // The distance from (x, y) to the edge between neighbours i and j (a
  // segment, a ray or a line), in double.
  double DistanceToEdge(int i, int j, float x, float y) const;

 private:
  std::vector<std::vector<std::optional<Edge>>> edges;  // symmetric
  std::vector<float> xs, ys;
};

// The spacing of floats at `magnitude`: one float step there.
double FloatStep(double magnitude);
