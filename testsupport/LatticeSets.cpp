// LatticeSets: seeded sets rounded to the lattice.
#include "LatticeSets.h"

#include <cmath>
#include <random>

// Builds repeatable point sets from seeds and plain formulas, the random ones rounded to multiples
// of 1/1024: 0.3 scales to 307.2, rounds to 307 and comes back as 0.2998046875.
double OnLattice(double value) { return std::ldexp(std::round(std::ldexp(value, 10)), -10); }

Points LatticeUniform(int count, double extent, unsigned seed, Point origin) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> along(0, extent);
  Points points(static_cast<size_t>(count));
  // The origin is added after rounding, so an origin off the lattice shifts the points off it too.
  for (auto& p : points) p = {origin[0] + OnLattice(along(random)), origin[1] + OnLattice(along(random))};
  return points;
}

Points LatticeClusters(int clusters, int perCluster) {
  std::mt19937 random(7);
  std::normal_distribution<double> spread(0, 3);
  std::uniform_real_distribution<double> centre(0, 1000);
  Points points;
  for (int c = 0; c < clusters; ++c) {
    const double cx = centre(random), cy = centre(random);
    for (int k = 0; k < perCluster; ++k) {
      points.push_back({OnLattice(cx + spread(random)), OnLattice(cy + spread(random))});
    }
  }
  return points;
}

Points SquareGrid(int side, double step) {
  Points points;
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) points.push_back({step * i, step * j});
  }
  return points;
}

Points CollinearPoints() {
  Points points;
  for (int i = 0; i < 100; ++i) points.push_back({3.0 * i, 2.0 * i + 1});
  return points;
}

Points WithRepeats(Points points) {
  // Copies run forward, so a source may itself be a copy: 2 takes 1, 5 takes 2 and 11 takes 5,
  // which leaves 1, 2, 5 and 11 equal.
  for (size_t i = 2; i < points.size(); i += 3) points[i] = points[i / 2];
  return points;
}
