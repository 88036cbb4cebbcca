// PointMakers: each maker draws x before y, point by point.
#include "PointMakers.h"

#include <cmath>

// Builds point sets by two routes: the random makers each seed a fresh PointSource and consume its
// draws in a fixed sequence, while the grid and line makers use arithmetic alone. Since that
// sequence decides the output, adding, dropping or reordering a draw changes the later points for
// the same seed.
double PointSource::Normal() {
  // Unit() can return 0 but not 1, so u lies in (0, 1] and the logarithm stays finite.
  const double u = 1.0 - Unit();
  return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * Unit());
}

Points UniformPoints(int count, const Box& box, uint64_t seed) {
  PointSource random(seed);
  Points points;
  points.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const double x = box.minX + random.Unit() * box.width;
    points.push_back({x, box.minY + random.Unit() * box.height});
  }
  return points;
}

Points ClusteredPoints(int count, int clusters, const Box& box, double spread, uint64_t seed) {
  PointSource random(seed);
  Points centres;
  for (int c = 0; c < clusters; ++c) {
    const double x = box.minX + random.Unit() * box.width;
    centres.push_back({x, box.minY + random.Unit() * box.height});
  }
  Points points;
  points.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Truncation picks an index from 0 to clusters - 1: with 4 clusters a draw of 0.8 gives 3. A
    // positive count therefore needs at least one cluster.
    const Point& centre = centres[static_cast<size_t>(random.Unit() * clusters)];
    const double x = centre[0] + spread * random.Normal();
    points.push_back({x, centre[1] + spread * random.Normal()});
  }
  return points;
}

Points GridPoints(int columns, int rows, double step, Point origin, bool hexagonal) {
  const double rowStep = hexagonal ? step * std::sqrt(3.0) / 2 : step;
  Points points;
  for (int r = 0; r < rows; ++r) {
    const double shift = hexagonal && (r & 1) ? step / 2 : 0;
    for (int c = 0; c < columns; ++c) points.push_back({origin[0] + c * step + shift, origin[1] + r * rowStep});
  }
  return points;
}

Points JitteredGrid(int count, int columns, double step, double jitter, uint64_t seed) {
  PointSource random(seed);
  Points points;
  points.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Column and row come from i, so with 3 columns point 7 sits at column 1, row 2. The factor in
    // brackets spans [-1, 1).
    const double x = (i % columns) * step + jitter * (2.0 * random.Unit() - 1.0);
    points.push_back({x, (i / columns) * step + jitter * (2.0 * random.Unit() - 1.0)});
  }
  return points;
}

Points LinePoints(int count, Point start, Point step) {
  Points points;
  // Multiplying by i, not adding step repeatedly, keeps rounding errors from piling up along the
  // line.
  for (int i = 0; i < count; ++i) points.push_back({start[0] + i * step[0], start[1] + i * step[1]});
  return points;
}
