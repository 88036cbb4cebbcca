// Filtered exact predicates: double first, exact integers when double can't tell.
//
// Error bounds: a difference of two floats in double is off by at most a
// relative u = 2^-53, and every later operation adds at most u of its own
// result. For a sum of products of k such factors the error stays below about
// (k + 2)u times the sum of the terms' magnitudes; the bounds below take 8u
// or more, so a sign they pass is certain. The exact side divides every
// coordinate in play by the smallest float step among them, which makes each an
// integer that stays short, and works in Boost's arbitrary-precision integers.
// Each polynomial is written once, as a template over the number type, and
// evaluated by both sides.
#include "ExactPredicates.h"

#include "VoronoiSweep.h"

#include <boost/multiprecision/cpp_int.hpp>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace exact {
namespace {

using Integer = boost::multiprecision::cpp_int;

constexpr double kUnit = 0x1p-53;

double Wide(float value) { return static_cast<double>(value); }

// The polynomials, in offsets from a common point. For double the operations
// run in the order written, which is part of the vertices' and priorities' bits.

// (bx, by) x (cx, cy): twice the signed area of the triangle 0, b, c.
template <typename T>
T Cross(const T& bx, const T& by, const T& cx, const T& cy) {
  return bx * cy - by * cx;
}

template <typename T>
T Norm(const T& x, const T& y) {
  return x * x + y * y;
}

// The lifted determinant of a, b, c taken from d: positive when d lies inside
// their counter-clockwise circle.
template <typename T>
T Lifted(const T& ax, const T& ay, const T& bx, const T& by, const T& cx, const T& cy) {
  return Norm(ax, ay) * Cross(bx, by, cx, cy) + Norm(bx, by) * Cross(cx, cy, ax, ay) +
         Norm(cx, cy) * Cross(ax, ay, bx, by);
}

// The centre of the circle through 0, b and c is (nx, ny) / d.
template <typename T>
struct CentreTerms {
  T nx, ny, d;
};

template <typename T>
CentreTerms<T> CentreFrom(const T& bx, const T& by, const T& cx, const T& cy) {
  const T b2 = Norm(bx, by), c2 = Norm(cx, cy);
  return CentreTerms<T>{cy * b2 - by * c2, bx * c2 - cx * b2, 2 * Cross(bx, by, cx, cy)};
}

// Twice the offset along v, times dv, at which the bisector of p and q (d = q - p)
// crosses u = side: du (pu + qu - 2 side) + dv (pv + qv).
template <typename T>
T CrossingNumerator(const T& du, const T& alongU, const T& dv, const T& alongV) {
  return du * alongU + dv * alongV;
}

// value / 2^least as an integer; least must not exceed the value's last bit.
Integer Scaled(float value, int least) {
  if (value == 0.0f) return Integer(0);
  int exponent;
  const float mantissa = std::frexp(value, &exponent);
  Integer result = static_cast<int32_t>(std::ldexp(mantissa, 24));
  result <<= static_cast<unsigned>(exponent - 24 - least);
  return result;
}

// The exponent of the smallest float step among the sites' coordinates (and
// `least` itself): every coordinate is an integer multiple of 2^result.
int LeastExponent(std::initializer_list<const SweepPoint*> sites, int least = 0) {
  for (const SweepPoint* site : sites) {
    for (float value : {site->x, site->y}) {
      if (value == 0.0f) continue;
      int exponent;
      std::frexp(value, &exponent);
      least = std::min(least, exponent - 24);
    }
  }
  return least;
}

// p - site in units of 2^least, exactly.
struct ExactOffset {
  Integer x, y;
};

ExactOffset Offset(const SweepPoint& p, const SweepPoint& site, int least) {
  return ExactOffset{Scaled(p.x, least) - Scaled(site.x, least), Scaled(p.y, least) - Scaled(site.y, least)};
}

int Sign(const Integer& value) { return value.sign(); }

// Sign of value, known to be within `bound` of the true one; 0 when that is not enough.
int FilteredSign(double value, double bound) {
  if (value > bound) return 1;
  if (value < -bound) return -1;
  return 0;
}

int ExactOrientation(const Site& a, const Site& b, const Site& c) {
  const int least = LeastExponent({&a, &b, &c});
  const ExactOffset ab = Offset(b, a, least), ac = Offset(c, a, least);
  return Sign(Cross(ab.x, ab.y, ac.x, ac.y));
}

// A circle's top in exact integers: (y + sqrt(s)) / d, d > 0, all scaled alike.
struct ExactTop {
  Integer y, s, d;
};

// The circle's centre is a + (nx, ny) / d.
CentreTerms<Integer> CentreOf(const Circle& circle, int least) {
  const ExactOffset ab = Offset(*circle.b, *circle.a, least), ac = Offset(*circle.c, *circle.a, least);
  return CentreFrom(ab.x, ab.y, ac.x, ac.y);
}

// top = a.y + (ny + |(nx, ny)|) / d.
ExactTop TopOf(const Circle& circle, int least) {
  const CentreTerms<Integer> centre = CentreOf(circle, least);
  return ExactTop{Scaled(circle.a->y, least) * centre.d + centre.ny, centre.nx * centre.nx + centre.ny * centre.ny,
                  centre.d};
}

// Sign of a + sqrt(p) - sqrt(q) for p, q >= 0, squaring only where both sides
// are known to be non-negative.
int SignWithRoots(const Integer& a, const Integer& p, const Integer& q) {
  const int signA = Sign(a), signRoots = Sign(Integer(p - q));
  if (signA >= 0 && signRoots >= 0) return signA > 0 || signRoots > 0 ? 1 : 0;
  if (signA <= 0 && signRoots <= 0) return signA < 0 || signRoots < 0 ? -1 : 0;
  const Integer r = p + q - a * a;
  if (signA > 0) {  // a against sqrt(q) - sqrt(p) > 0
    if (Sign(r) < 0) return 1;
    return Sign(Integer(4 * p * q - r * r));
  }
  // sqrt(p) - sqrt(q) > 0 against -a > 0
  if (Sign(r) < 0) return -1;
  return Sign(Integer(r * r - 4 * p * q));
}

// Products and sums in double, each checked to have lost nothing: an exact
// product leaves no remainder in a fused multiply-add, an exact sum gives its
// parts back.
struct ExactDouble {
  bool exact = true;
  double Times(double a, double b) {
    const double product = a * b;
    exact = exact && std::fma(a, b, -product) == 0;
    return product;
  }
  double Plus(double a, double b) {
    const double sum = a + b;
    exact = exact && sum - a == b && sum - b == a;
    return sum;
  }
};

// The exact terms of a circle's top, (y, s, d) as in TopOf, when double holds
// them without rounding (sites on a regular grid, say); false otherwise.
bool TopTermsInDouble(const Circle& circle, double terms[3]) {
  ExactDouble e;
  const double ax = circle.a->x, ay = circle.a->y;
  const double bx = e.Plus(circle.b->x, -ax), by = e.Plus(circle.b->y, -ay);
  const double cx = e.Plus(circle.c->x, -ax), cy = e.Plus(circle.c->y, -ay);
  const double b2 = e.Plus(e.Times(bx, bx), e.Times(by, by)), c2 = e.Plus(e.Times(cx, cx), e.Times(cy, cy));
  const double nx = e.Plus(e.Times(cy, b2), -e.Times(by, c2)), ny = e.Plus(e.Times(bx, c2), -e.Times(cx, b2));
  const double d = e.Times(2, e.Plus(e.Times(bx, cy), -e.Times(by, cx)));
  terms[0] = e.Plus(e.Times(ay, d), ny);
  terms[1] = e.Plus(e.Times(nx, nx), e.Times(ny, ny));
  terms[2] = d;
  return e.exact;
}

// The bisector of p and q, in coordinates (u, v) that are (x, y) or (y, x),
// crosses u = side at v = CrossingNumerator / (2 dv).
float BisectorCrossing(float pu, float pv, float qu, float qv, float side) {
  const double du = Wide(qu) - pu, dv = Wide(qv) - pv;
  const double alongU = (Wide(pu) + qu) - 2 * Wide(side), alongV = Wide(pv) + qv;
  const double numerator = CrossingNumerator(du, alongU, dv, alongV);
  // Each factor is off by a few units of its magnitude; where the numerator
  // keeps 30 bits beyond that, rounding the quotient to float rounds it once.
  const double bound = 8 * kUnit *
                       (std::fabs(du) * (std::fabs(Wide(pu)) + std::fabs(Wide(qu)) + 2 * std::fabs(Wide(side))) +
                        std::fabs(dv) * (std::fabs(Wide(pv)) + std::fabs(Wide(qv))));
  if (std::fabs(numerator) * 0x1p-30 >= bound) return static_cast<float>(numerator / (2 * dv));
  const SweepPoint p{pu, pv, 0}, q{qu, qv, 0}, level{side, 0, 0};
  const int least = LeastExponent({&p, &q, &level});
  const Integer exactU = Scaled(qu, least) - Scaled(pu, least), exactV = Scaled(qv, least) - Scaled(pv, least);
  const Integer exactNumerator =
      CrossingNumerator(exactU, Integer(Scaled(pu, least) + Scaled(qu, least) - 2 * Scaled(side, least)), exactV,
                        Integer(Scaled(pv, least) + Scaled(qv, least)));
  // Numerator in units of 2^(2 least), denominator in units of 2^least.
  const double quotient = static_cast<double>(exactNumerator) / static_cast<double>(Integer(2 * exactV));
  return static_cast<float>(std::ldexp(quotient, least));
}

}  // namespace

float BisectorYAt(const SweepPoint& p, const SweepPoint& q, float side) {
  return BisectorCrossing(p.x, p.y, q.x, q.y, side);
}

float BisectorXAt(const SweepPoint& p, const SweepPoint& q, float side) {
  return BisectorCrossing(p.y, p.x, q.y, q.x, side);
}

int CompareTopWith(const Circle& circle, float y) {
  const Site level{{0, y, 0}, 0};
  const int least = LeastExponent({circle.a, circle.b, circle.c, &level});
  const ExactTop top = TopOf(circle, least);
  // top - y = (k + sqrt(s)) / d with k = top.y - y d.
  return SignWithRoots(top.y - Scaled(y, least) * top.d, top.s, Integer(0));
}

int CompareTops(const Circle& first, const Circle& second) {
  // Circles of one shape at one height, as a regular grid has them by the
  // thousand, have equal terms: a tie, proven without long integers.
  double firstTerms[3], secondTerms[3];
  if (TopTermsInDouble(first, firstTerms) && TopTermsInDouble(second, secondTerms) &&
      std::equal(firstTerms, firstTerms + 3, secondTerms)) {
    return 0;
  }
  const int least = LeastExponent({first.a, first.b, first.c, second.a, second.b, second.c});
  const ExactTop one = TopOf(first, least), two = TopOf(second, least);
  // (y1 + sqrt(s1)) / d1 - (y2 + sqrt(s2)) / d2, times d1 d2 > 0.
  return SignWithRoots(one.y * two.d - two.y * one.d, two.d * two.d * one.s, one.d * one.d * two.s);
}

int Orientation(const Site& a, const Site& b, const Site& c) {
  const double bx = Wide(b.x) - a.x, by = Wide(b.y) - a.y, cx = Wide(c.x) - a.x, cy = Wide(c.y) - a.y;
  const double left = bx * cy, right = by * cx;
  const int filtered = FilteredSign(Cross(bx, by, cx, cy), 8 * kUnit * (std::fabs(left) + std::fabs(right)));
  if (filtered != 0 || (left == 0 && right == 0)) return filtered;
  return ExactOrientation(a, b, c);
}

// The lifted determinant of a, b, c, d, relative to d: degree four, so even
// subnormal or near-maximal floats neither underflow nor overflow a double.
int InCircle(const Site& a, const Site& b, const Site& c, const Site& d) {
  const double ax = Wide(a.x) - d.x, ay = Wide(a.y) - d.y;
  const double bx = Wide(b.x) - d.x, by = Wide(b.y) - d.y;
  const double cx = Wide(c.x) - d.x, cy = Wide(c.y) - d.y;
  const double a2 = Norm(ax, ay), b2 = Norm(bx, by), c2 = Norm(cx, cy);
  const double value = Lifted(ax, ay, bx, by, cx, cy);
  const double magnitude = a2 * (std::fabs(bx * cy) + std::fabs(cx * by)) +
                           b2 * (std::fabs(cx * ay) + std::fabs(ax * cy)) +
                           c2 * (std::fabs(ax * by) + std::fabs(bx * ay));
  const int filtered = FilteredSign(value, 16 * kUnit * magnitude);
  if (filtered != 0 || magnitude == 0) return filtered;
  const int least = LeastExponent({&a, &b, &c, &d});
  const ExactOffset ea = Offset(a, d, least), eb = Offset(b, d, least), ec = Offset(c, d, least);
  return Sign(Lifted(ea.x, ea.y, eb.x, eb.y, ec.x, ec.y));
}

// The terms of CompareArcs, exactly: the double filter (inline, in the header)
// takes 16 units of their sum, well above the few roundings of a product of
// three differences.
int CompareArcsExactly(const SweepPoint& left, const SweepPoint& right, const SweepPoint& p) {
  const int least = LeastExponent({&left, &right, &p});
  const ExactOffset l = Offset(p, left, least), r = Offset(p, right, least);
  return Sign(Integer(Norm(r.x, r.y) * l.y - Norm(l.x, l.y) * r.y));
}

int CompareDistances(const SweepPoint& left, const SweepPoint& right, const SweepPoint& p) {
  const double dxl = Wide(p.x) - left.x, dyl = Wide(p.y) - left.y;
  const double dxr = Wide(p.x) - right.x, dyr = Wide(p.y) - right.y;
  const double toLeft = Norm(dxl, dyl), toRight = Norm(dxr, dyr);
  const int filtered = FilteredSign(toLeft - toRight, 8 * kUnit * (toLeft + toRight));
  if (filtered != 0 || (toLeft == 0 && toRight == 0)) return filtered;
  const int least = LeastExponent({&left, &right, &p});
  const ExactOffset l = Offset(p, left, least), r = Offset(p, right, least);
  return Sign(Integer(Norm(l.x, l.y) - Norm(r.x, r.y)));
}

// First-order error propagation through centre = a + (nx, ny) / d and the
// radius, doubled for the second-order terms.
CircleTop TopOfCircle(const Site& a, const Site& b, const Site& c) {
  const double bx = Wide(b.x) - a.x, by = Wide(b.y) - a.y;
  const double cx = Wide(c.x) - a.x, cy = Wide(c.y) - a.y;
  const double b2 = Norm(bx, by), c2 = Norm(cx, cy);
  const auto [nx, ny, d] = CentreFrom(bx, by, cx, cy);
  const double nxError = 8 * kUnit * (std::fabs(cy * b2) + std::fabs(by * c2));
  const double nyError = 8 * kUnit * (std::fabs(bx * c2) + std::fabs(cx * b2));
  const double dError = 10 * kUnit * (std::fabs(bx * cy) + std::fabs(by * cx));
  if (!(std::fabs(d) > 2 * dError)) return CircleTop{0, HUGE_VAL};
  const double ux = nx / d, uy = ny / d;
  const double radius = std::sqrt(ux * ux + uy * uy);
  const double top = (a.y + uy) + radius;
  const double uxError = (nxError + std::fabs(ux) * dError) / (std::fabs(d) - dError) + kUnit * std::fabs(ux);
  const double uyError = (nyError + std::fabs(uy) * dError) / (std::fabs(d) - dError) + kUnit * std::fabs(uy);
  const double radiusError = uxError + uyError + 3 * kUnit * radius;
  const double error = uyError + radiusError + 2 * kUnit * (std::fabs(Wide(a.y)) + std::fabs(uy) + radius);
  return CircleTop{top, 2 * error};
}

void Circumcentre(const Site& a, const Site& b, const Site& c, float& x, float& y) {
  const double bx = Wide(b.x) - a.x, by = Wide(b.y) - a.y;
  const double cx = Wide(c.x) - a.x, cy = Wide(c.y) - a.y;
  const auto [nx, ny, d] = CentreFrom(bx, by, cx, cy);
  if (std::fabs(d) > 20 * kUnit * (std::fabs(bx * cy) + std::fabs(by * cx))) {
    x = static_cast<float>(a.x + nx / d);
    y = static_cast<float>(a.y + ny / d);
    return;
  }
  // Terms in units of 2^least: the offsets (nx, ny) / d come out in those units.
  const Circle circle{&a, &b, &c};
  const int least = LeastExponent({&a, &b, &c});
  const CentreTerms<Integer> centre = CentreOf(circle, least);
  const double exactD = static_cast<double>(centre.d);
  x = static_cast<float>(a.x + std::ldexp(static_cast<double>(centre.nx) / exactD, least));
  y = static_cast<float>(a.y + std::ldexp(static_cast<double>(centre.ny) / exactD, least));
}

}  // namespace exact
