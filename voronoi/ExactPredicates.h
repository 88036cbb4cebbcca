// The sweep's topological decisions, exact for any float sites.
//
// Each predicate is the sign of a small polynomial in the sites' coordinates.
// It is evaluated in double first, with a bound on that evaluation's rounding
// error; only when the value lies within the bound (nearly degenerate sites: on
// one line, on one circle, on the sweep line) is it evaluated again in exact
// integers. Float sites never overflow or underflow a double in a polynomial
// of degree three, so the bound holds for every input. The answers are the
// geometric truth for the sites as given, not for any rounded bisector.
#pragma once

#include "DiagramSink.h"

struct Site;

namespace exact {

// +1 when a, b, c turn counter-clockwise, -1 clockwise, 0 on one line.
int Orientation(const Site& a, const Site& b, const Site& c);

// +1 when d lies inside the circle through a, b and c (counter-clockwise), -1
// outside, 0 on it.
int InCircle(const Site& a, const Site& b, const Site& c, const Site& d);

// Whether p, a site on the sweep line (y = p.y, above or level with both
// sites), lies strictly right of the breakpoint where the arc of `left` meets
// the arc of `right` on its right. A site exactly on the breakpoint is not.
// Inline: the beach line's walks ask it several times a site, and double
// settles nearly every call (ExactPredicates.cpp for the rest).
inline bool IsRightOfBreakpoint(const SweepPoint& left, const SweepPoint& right, const SweepPoint& p);

// The height at which the sweep line touches the top of the circle through a,
// b and c (counter-clockwise), in double, and a bound on its error: infinite
// where the three are too near one line for double to place the centre.
struct CircleTop {
  double y;
  double error;
};
CircleTop TopOfCircle(const Site& a, const Site& b, const Site& c);

// The sites of a circle, counter-clockwise.
struct Circle {
  const Site* a;
  const Site* b;
  const Site* c;
};

// Sign of (top of `circle`) - y, exact.
int CompareTopWith(const Circle& circle, float y);

// Sign of (top of `first`) - (top of `second`), exact.
int CompareTops(const Circle& first, const Circle& second);

// The centre of the circle through a, b and c, which must not lie on one line,
// computed from the sites themselves and rounded to float once: in double, or
// from exact terms where the three are so near one line that double loses the
// side the centre lies on.
void Circumcentre(const Site& a, const Site& b, const Site& c, float& x, float& y);

// Where the bisector of p and q crosses the line x = side: its y, from the
// sites themselves, rounded to float once (in double, or from exact terms where
// the sum cancels). p and q must differ in y.
float BisectorYAt(const SweepPoint& p, const SweepPoint& q, float side);
// Where it crosses the line y = side: its x. p and q must differ in x.
float BisectorXAt(const SweepPoint& p, const SweepPoint& q, float side);

// The side test's parts (ExactPredicates.cpp): the sign of r(right) - r(left),
// where r(s) is how far the arc of site s lies below the sweep line through p
// at p.x, for arcs whose sites' y differ; and the sign of |p - left|^2 -
// |p - right|^2, for those on one y. Each settles in exact integers what
// double leaves open.
int CompareArcsExactly(const SweepPoint& left, const SweepPoint& right, const SweepPoint& p);
int CompareDistances(const SweepPoint& left, const SweepPoint& right, const SweepPoint& p);

// r(s) = (dx^2 + dy^2) / (2 dy) with dx = p.x - s.x and dy = p.y - s.y >= 0,
// cross-multiplied so that a site on the sweep line (dy = 0, its arc a
// vertical ray, r infinite) needs no division. Both terms are non-negative and
// their double rounding stays below 16 units of their sum (ExactPredicates.cpp).
inline int CompareArcs(const SweepPoint& left, const SweepPoint& right, const SweepPoint& p) {
  const double dxl = static_cast<double>(p.x) - left.x, dyl = static_cast<double>(p.y) - left.y;
  const double dxr = static_cast<double>(p.x) - right.x, dyr = static_cast<double>(p.y) - right.y;
  const double termRight = (dxr * dxr + dyr * dyr) * dyl;
  const double termLeft = (dxl * dxl + dyl * dyl) * dyr;
  const double difference = termRight - termLeft, bound = 0x1p-49 * (termRight + termLeft);
  if (difference > bound) return 1;
  if (difference < -bound) return -1;
  if (termRight == 0 && termLeft == 0) return 0;
  return CompareArcsExactly(left, right, p);
}

// Two arcs meet twice unless their sites share a y. The arc of the higher site
// is the narrower one and owns the stretch between the two meetings, its own x
// included; which meeting a breakpoint is follows from which side that arc is on.
//
// Arcs of two sites on one y meet once, at the middle of the two. The sweep
// also makes the other half of their bisector, with the right site's arc on
// its left: that meeting lies at infinity on the right, and no site is right
// of it.
inline bool IsRightOfBreakpoint(const SweepPoint& left, const SweepPoint& right, const SweepPoint& p) {
  if (left.y == right.y) return left.x < right.x && CompareDistances(left, right, p) > 0;
  if (left.y > right.y) return p.x > left.x && CompareArcs(left, right, p) < 0;
  return p.x > right.x || CompareArcs(left, right, p) < 0;
}

}  // namespace exact
