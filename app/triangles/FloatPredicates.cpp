// FloatPredicates: a double filter, then exact integers.
#include "FloatPredicates.h"

#include <algorithm>
#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>
#include <initializer_list>

namespace {

using Integer = boost::multiprecision::cpp_int;

// The exponent of the smallest float step among the coordinates: each is an
// integer multiple of 2^result.
int LeastExponent(std::initializer_list<FloatPoint> points) {
  // Starting from 0 keeps the result at or below 0, so whole coordinates are never scaled down.
  int least = 0;
  for (const FloatPoint& p : points) {
    for (float value : {p.x, p.y}) {
      // Zero is a multiple of every step, so it must not lower the result.
      if (value == 0.0f) continue;
      int exponent;
      std::frexp(value, &exponent);
      // frexp gives a mantissa in [0.5, 1) and a float carries 24 bits, so value is a whole
      // multiple of 2^(exponent - 24): 0.75 has exponent 0 and gives -24.
      least = std::min(least, exponent - 24);
    }
  }
  return least;
}

// value / 2^least as an integer.
Integer Scaled(float value, int least) {
  // Without this, zero's exponent of 0 could make the shift below negative, which as unsigned is
  // huge.
  if (value == 0.0f) return Integer(0);
  int exponent;
  const float mantissa = std::frexp(value, &exponent);
  Integer result = static_cast<int32_t>(std::ldexp(mantissa, 24));
  // `least` must come from LeastExponent over a list holding this value, so the shift is never
  // negative. With least -24, 3.0 is 12582912 shifted by 2, which is 3 * 2^24.
  result <<= static_cast<unsigned>(exponent - 24 - least);
  return result;
}

int Sign(const Integer& value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

}  // namespace

int Turn(FloatPoint a, FloatPoint b, FloatPoint c) {
  const double left = (double{b.x} - a.x) * (double{c.y} - a.y);
  const double right = (double{b.y} - a.y) * (double{c.x} - a.x);
  const double turn = left - right;
  // Differences of floats, two products and their difference: a few units of
  // the last place of the terms, far inside this bound.
  if (std::fabs(turn) > 1e-12 * (std::fabs(left) + std::fabs(right))) return turn > 0 ? 1 : -1;
  const int least = LeastExponent({a, b, c});
  const Integer ax = Scaled(a.x, least), ay = Scaled(a.y, least);
  // Every coordinate carries the same factor 2^-least, so the product terms grow by its square, a
  // positive number, and the sign is that of the unscaled turn.
  return Sign((Scaled(b.x, least) - ax) * (Scaled(c.y, least) - ay) -
              (Scaled(b.y, least) - ay) * (Scaled(c.x, least) - ax));
}

int InCircle(FloatPoint a, FloatPoint b, FloatPoint c, FloatPoint d) {
  // Moving d to the origin leaves a 3 by 3 determinant, expanded below along its squared lengths.
  // For a (1,0), b (0,1), c (-1,0) and d (0,0) value is 1 - 0 + 1 = 2: inside.
  const double ax = double{a.x} - d.x, ay = double{a.y} - d.y;
  const double bx = double{b.x} - d.x, by = double{b.y} - d.y;
  const double cx = double{c.x} - d.x, cy = double{c.y} - d.y;
  const double la = ax * ax + ay * ay, lb = bx * bx + by * by, lc = cx * cx + cy * cy;
  const double ta = bx * cy - cx * by, tb = ax * cy - cx * ay, tc = ax * by - bx * ay;
  const double value = la * ta - lb * tb + lc * tc;
  // The same terms without their signs, so the bound does not shrink when they cancel. With d at
  // (0,-1) instead, value is 4 - 8 + 4 = 0 while size is 16, and the integers decide.
  const double size = la * (std::fabs(bx * cy) + std::fabs(cx * by)) + lb * (std::fabs(ax * cy) + std::fabs(cx * ay)) +
                      lc * (std::fabs(ax * by) + std::fabs(bx * ay));
  if (std::fabs(value) > 1e-12 * size) return value > 0 ? 1 : -1;
  const int least = LeastExponent({a, b, c, d});
  const Integer dx = Scaled(d.x, least), dy = Scaled(d.y, least);
  const Integer eax = Scaled(a.x, least) - dx, eay = Scaled(a.y, least) - dy;
  const Integer ebx = Scaled(b.x, least) - dx, eby = Scaled(b.y, least) - dy;
  const Integer ecx = Scaled(c.x, least) - dx, ecy = Scaled(c.y, least) - dy;
  return Sign((eax * eax + eay * eay) * (ebx * ecy - ecx * eby) - (ebx * ebx + eby * eby) * (eax * ecy - ecx * eay) +
              (ecx * ecx + ecy * ecy) * (eax * eby - ebx * eay));
}
