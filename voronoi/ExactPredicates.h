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

struct Site;
struct SweepPoint;

namespace exact {

// +1 when a, b, c turn counter-clockwise, -1 clockwise, 0 on one line.
int Orientation(const Site& a, const Site& b, const Site& c);

// +1 when d lies inside the circle through a, b and c (counter-clockwise), -1
// outside, 0 on it.
int InCircle(const Site& a, const Site& b, const Site& c, const Site& d);

// Whether p, a site on the sweep line (y = p.y, above or level with both
// sites), lies strictly right of the breakpoint where the arc of `left` meets
// the arc of `right` on its right. A site exactly on the breakpoint is not.
bool IsRightOfBreakpoint(const Site& left, const Site& right, const Site& p);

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

}  // namespace exact
