// Filtered exact predicates: double first, exact integers when double can't tell.
//
// Error bounds: a difference of two floats in double is off by at most a
// relative u = 2^-53, and every later operation adds at most u of its own
// result. For a sum of products of k such factors the error stays below about
// (k + 2)u times the sum of the terms' magnitudes; the bounds below take 8u
// or more, so a sign they pass is certain. The exact side scales every float
// by 2^173, which makes it an integer (the smallest float is 2^-149, a float
// has 24 bits), and works in Boost's arbitrary-precision integers.
#include "ExactPredicates.h"

#include "VoronoiSweep.h"

#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>
#include <algorithm>
#include <cstdint>

namespace exact {
namespace {

using Integer = boost::multiprecision::cpp_int;

constexpr double kUnit = 0x1p-53;

double Wide(float value) { return static_cast<double>(value); }

// value / 2^least as an integer; least must not exceed the value's last bit.
Integer Scaled(float value, int least) {
  if (value == 0.0f) return Integer(0);
  int exponent;
  const float mantissa = std::frexp(value, &exponent);
  Integer result = static_cast<int32_t>(std::ldexp(mantissa, 24));
  result <<= static_cast<unsigned>(exponent - 24 - least);
  return result;
}


// Any float as an integer: every float is a multiple of 2^-149, and a
// mantissa of 24 bits whose last bit is that.
Integer ToInteger(float value) { return Scaled(value, -173); }

int Sign(const Integer& value) { return value.sign(); }

// Sign of value, known to be within `bound` of the true one; 0 when that is not enough.
int FilteredSign(double value, double bound) {
  if (value > bound) return 1;
  if (value < -bound) return -1;
  return 0;
}

int ExactOrientation(const Site& a, const Site& b, const Site& c) {
  const Integer ax = ToInteger(a.x), ay = ToInteger(a.y);
  const Integer det = (ToInteger(b.x) - ax) * (ToInteger(c.y) - ay) - (ToInteger(b.y) - ay) * (ToInteger(c.x) - ax);
  return Sign(det);
}

// Sign of |p - right|^2 * dyLeft... compared as the arcs' heights above p:
// the arc of site s lies r(s) = (dx^2 + dy^2) / (2 dy) below the sweep line at
// p.x, with dx = p.x - s.x and dy = p.y - s.y. Returns the sign of
// r(right) - r(left), cross-multiplied so that a site on the sweep line (dy = 0,
// its arc a vertical ray, r infinite) needs no division.
int CompareArcs(const Site& left, const Site& right, const Site& p) {
  const double dxl = Wide(p.x) - left.x, dyl = Wide(p.y) - left.y;
  const double dxr = Wide(p.x) - right.x, dyr = Wide(p.y) - right.y;
  const double termRight = (dxr * dxr + dyr * dyr) * dyl;
  const double termLeft = (dxl * dxl + dyl * dyl) * dyr;
  const int filtered = FilteredSign(termRight - termLeft, 16 * kUnit * (termRight + termLeft));
  if (filtered != 0 || (termRight == 0 && termLeft == 0)) return filtered;
  const Integer px = ToInteger(p.x), py = ToInteger(p.y);
  const Integer exl = px - ToInteger(left.x), eyl = py - ToInteger(left.y);
  const Integer exr = px - ToInteger(right.x), eyr = py - ToInteger(right.y);
  return Sign(Integer((exr * exr + eyr * eyr) * eyl - (exl * exl + eyl * eyl) * eyr));
}

// Sign of |p - left|^2 - |p - right|^2: positive when p is nearer to `right`.
int CompareDistances(const Site& left, const Site& right, const Site& p) {
  const double dxl = Wide(p.x) - left.x, dyl = Wide(p.y) - left.y;
  const double dxr = Wide(p.x) - right.x, dyr = Wide(p.y) - right.y;
  const double toLeft = dxl * dxl + dyl * dyl, toRight = dxr * dxr + dyr * dyr;
  const int filtered = FilteredSign(toLeft - toRight, 8 * kUnit * (toLeft + toRight));
  if (filtered != 0 || (toLeft == 0 && toRight == 0)) return filtered;
  const Integer px = ToInteger(p.x), py = ToInteger(p.y);
  const Integer exl = px - ToInteger(left.x), eyl = py - ToInteger(left.y);
  const Integer exr = px - ToInteger(right.x), eyr = py - ToInteger(right.y);
  return Sign(Integer(exl * exl + eyl * eyl - exr * exr - eyr * eyr));
}

// A circle's top in exact integers: (y + sqrt(s)) / d, d > 0, all scaled alike.
struct ExactTop {
  Integer y, s, d;
};

// The smallest step of any of the circle's coordinates, so that every one of
// them is an integer multiple of it and the integers stay short.
int LeastExponent(const Circle& circle, int least) {
  for (const Site* site : {circle.a, circle.b, circle.c}) {
    for (float value : {site->x, site->y}) {
      if (value == 0.0f) continue;
      int exponent;
      std::frexp(value, &exponent);
      least = std::min(least, exponent - 24);
    }
  }
  return least;
}

// Centre = a + (nx, ny) / d with d = 2 (b - a) x (c - a); top = a.y + (ny + |(nx, ny)|) / d.
ExactTop TopOf(const Circle& circle, int least) {
  const Integer ax = Scaled(circle.a->x, least), ay = Scaled(circle.a->y, least);
  const Integer bx = Scaled(circle.b->x, least) - ax, by = Scaled(circle.b->y, least) - ay;
  const Integer cx = Scaled(circle.c->x, least) - ax, cy = Scaled(circle.c->y, least) - ay;
  const Integer b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const Integer nx = cy * b2 - by * c2, ny = bx * c2 - cx * b2;
  const Integer d = 2 * (bx * cy - by * cx);
  return ExactTop{ay * d + ny, nx * nx + ny * ny, d};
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

}  // namespace

int CompareTopWith(const Circle& circle, float y) {
  int least = LeastExponent(circle, 0);
  if (y != 0.0f) {
    int exponent;
    std::frexp(y, &exponent);
    least = std::min(least, exponent - 24);
  }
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
  const int least = LeastExponent(second, LeastExponent(first, 0));
  const ExactTop one = TopOf(first, least), two = TopOf(second, least);
  // (y1 + sqrt(s1)) / d1 - (y2 + sqrt(s2)) / d2, times d1 d2 > 0.
  return SignWithRoots(one.y * two.d - two.y * one.d, two.d * two.d * one.s, one.d * one.d * two.s);
}

int Orientation(const Site& a, const Site& b, const Site& c) {
  const double left = (Wide(b.x) - a.x) * (Wide(c.y) - a.y);
  const double right = (Wide(b.y) - a.y) * (Wide(c.x) - a.x);
  const int filtered = FilteredSign(left - right, 8 * kUnit * (std::fabs(left) + std::fabs(right)));
  if (filtered != 0 || (left == 0 && right == 0)) return filtered;
  return ExactOrientation(a, b, c);
}

// Two arcs meet twice unless their sites share a y. The arc of the higher site
// is the narrower one and owns the stretch between the two meetings, its own x
// included; which meeting a breakpoint is follows from which side that arc is on.
//
// Arcs of two sites on one y meet once, at the middle of the two. The sweep
// also makes the other half of their bisector, with the right site's arc on
// its left: that meeting lies at infinity on the right, and no site is right
// of it.
bool IsRightOfBreakpoint(const Site& left, const Site& right, const Site& p) {
  if (left.y == right.y) return left.x < right.x && CompareDistances(left, right, p) > 0;
  if (left.y > right.y) return p.x > left.x && CompareArcs(left, right, p) < 0;
  return p.x > right.x || CompareArcs(left, right, p) < 0;
}

// First-order error propagation through centre = a + (nx, ny) / d and the
// radius, doubled for the second-order terms.
CircleTop TopOfCircle(const Site& a, const Site& b, const Site& c) {
  const double bx = Wide(b.x) - a.x, by = Wide(b.y) - a.y;
  const double cx = Wide(c.x) - a.x, cy = Wide(c.y) - a.y;
  const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const double nx = cy * b2 - by * c2, ny = bx * c2 - cx * b2;
  const double d = 2 * (bx * cy - by * cx);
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
  const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const double d = 2 * (bx * cy - by * cx);
  if (std::fabs(d) > 20 * kUnit * (std::fabs(bx * cy) + std::fabs(by * cx))) {
    x = static_cast<float>(a.x + (cy * b2 - by * c2) / d);
    y = static_cast<float>(a.y + (bx * c2 - cx * b2) / d);
    return;
  }
  // Terms in units of 2^least: the offsets (nx, ny) / d come out in those units.
  const Circle circle{&a, &b, &c};
  const int least = LeastExponent(circle, 0);
  const Integer ax = Scaled(a.x, least), ay = Scaled(a.y, least);
  const Integer ex = Scaled(b.x, least) - ax, ey = Scaled(b.y, least) - ay;
  const Integer fx = Scaled(c.x, least) - ax, fy = Scaled(c.y, least) - ay;
  const Integer e2 = ex * ex + ey * ey, f2 = fx * fx + fy * fy;
  const double exactD = static_cast<double>(Integer(2 * (ex * fy - ey * fx)));
  x = static_cast<float>(a.x + std::ldexp(static_cast<double>(Integer(fy * e2 - ey * f2)) / exactD, least));
  y = static_cast<float>(a.y + std::ldexp(static_cast<double>(Integer(ex * f2 - fx * e2)) / exactD, least));
}

}  // namespace exact
