// ExactDiagram: neighbours from empty circles, decided on integers.
//
// The circles through sites i and j have their centres on the bisector,
// c(t) = (pi + pj) / 2 + t * (-dy, dx) with d = pj - pi. A third site k lies
// inside the circle of c(t) exactly when (pk - pi).(pk - pj) < 2t * cross(d, pk - pi):
// a site left of i -> j caps t from above, one on the right from below, and one
// on the line between them shuts every circle. The edge has positive length when
// the largest lower cap lies strictly below the smallest upper one; its ends are
// the centres at those two caps.
#include "ExactDiagram.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using Integer = boost::multiprecision::cpp_int;
using Rational = ExactDiagram::Rational;

// value / 2^least as an integer; least must not exceed the value's last bit.
Integer Scaled(float value, int least) {
  if (value == 0.0f) return Integer(0);
  int exponent;
  const float mantissa = std::frexp(value, &exponent);
  Integer result = static_cast<int32_t>(std::ldexp(mantissa, 24));
  result <<= static_cast<unsigned>(exponent - 24 - least);
  return result;
}

// A cap on t, num / den with den > 0.
struct Cap {
  Integer num, den;
};

bool Below(const Cap& first, const Cap& second) { return first.num * second.den < second.num * first.den; }

}  // namespace

double FloatStep(double magnitude) {
  if (!(magnitude >= std::numeric_limits<float>::min())) return std::numeric_limits<float>::denorm_min();
  return std::ldexp(1.0, std::ilogb(magnitude) - 23);
}

ExactDiagram::ExactDiagram(const std::vector<float>& xs, const std::vector<float>& ys) : xs(xs), ys(ys) {
  const size_t n = xs.size();
  int least = 0;
  for (size_t i = 0; i < n; ++i) {
    for (float value : {xs[i], ys[i]}) {
      if (value == 0.0f) continue;
      int exponent;
      std::frexp(value, &exponent);
      least = std::min(least, exponent - 24);
    }
  }
  std::vector<Integer> x(n), y(n);
  for (size_t i = 0; i < n; ++i) {
    x[i] = Scaled(xs[i], least);
    y[i] = Scaled(ys[i], least);
  }
  // Back from units of 2^least: a rational's value times this.
  const Rational unit = least < 0 ? Rational(Integer(1), Integer(1) << static_cast<unsigned>(-least))
                                  : Rational(Integer(1) << static_cast<unsigned>(least));

  edges.assign(n, std::vector<std::optional<Edge>>(n));
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      const Integer dx = x[j] - x[i], dy = y[j] - y[i];
      std::optional<Cap> lower, upper;
      bool shut = false;
      for (size_t k = 0; k < n && !shut; ++k) {
        if (k == i || k == j) continue;
        const Integer vx = x[k] - x[i], vy = y[k] - y[i];
        const Integer cross = dx * vy - dy * vx;
        const Integer power = vx * (x[k] - x[j]) + vy * (y[k] - y[j]);
        if (cross == 0) {
          shut = power < 0;  // between the two: inside every circle through them
          continue;
        }
        Cap cap{power, 2 * cross};
        if (cross > 0) {
          if (!upper || Below(cap, *upper)) upper = cap;
        } else {
          cap.num = -cap.num;
          cap.den = -cap.den;
          if (!lower || Below(*lower, cap)) lower = cap;
        }
      }
      if (shut || (lower && upper && !Below(*lower, *upper))) continue;
      const auto centre = [&](const Cap& cap) {
        const Rational t(cap.num, cap.den);
        return Vertex{(Rational(x[i] + x[j]) / 2 - t * Rational(dy)) * unit,
                      (Rational(y[i] + y[j]) / 2 + t * Rational(dx)) * unit};
      };
      Edge edge;
      if (lower) edge.from = centre(*lower);
      if (upper) edge.to = centre(*upper);
      edges[i][j] = edge;
      edges[j][i] = edge;
    }
  }
}

int ExactDiagram::NeighbourPairs() const {
  int pairs = 0;
  for (size_t i = 0; i < edges.size(); ++i) {
    for (size_t j = i + 1; j < edges.size(); ++j) pairs += edges[i][j].has_value();
  }
  return pairs;
}

double ExactDiagram::DistanceToNearerEnd(int i, int j, float x, float y) const {
  double nearest = std::numeric_limits<double>::infinity();
  const Edge& edge = EdgeBetween(i, j);
  for (const std::optional<Vertex>& end : {edge.from, edge.to}) {
    if (!end) continue;
    const double apartX = static_cast<double>(abs(Rational(x) - end->x));
    const double apartY = static_cast<double>(abs(Rational(y) - end->y));
    nearest = std::min(nearest, std::max(apartX, apartY));
  }
  return nearest;
}

double ExactDiagram::DistanceToEdge(int i, int j, float x, float y) const {
  // Along the bisector from the edge's `from` end to its `to` end: the
  // direction (-dy, dx) of the step from the lower-numbered site to the other.
  const int low = std::min(i, j), high = std::max(i, j);
  const double ux = -(double{ys[high]} - ys[low]), uy = double{xs[high]} - xs[low];
  const double length = std::hypot(ux, uy);
  const double mx = (double{xs[low]} + xs[high]) / 2, my = (double{ys[low]} + ys[high]) / 2;
  const auto along = [&](double px, double py) { return ((px - mx) * ux + (py - my) * uy) / length; };
  const Edge& edge = EdgeBetween(i, j);
  double s = along(x, y);
  if (edge.from) s = std::max(s, along(static_cast<double>(edge.from->x), static_cast<double>(edge.from->y)));
  if (edge.to) s = std::min(s, along(static_cast<double>(edge.to->x), static_cast<double>(edge.to->y)));
  return std::hypot(x - (mx + s * ux / length), y - (my + s * uy / length));
}
