// Bisectors, their intersections and the side test of the beach line.
//
// A bisector is kept as a*x + b*y = c normalised so that a == 1 (closer to
// vertical) or b == 1 (closer to horizontal). Values are stored as floats, every
// computation on them runs in double, and intermediate results are rounded to
// float only where marked: those rounding points define the output's bits.
#include "VoronoiSweep.h"

#include "ExactPredicates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

double Wide(float value) { return static_cast<double>(value); }

// 256 float steps at largest: 2^(exponent - 16) for largest = m * 2^exponent,
// m in [0.5, 1) (a float step there is 2^(exponent - 24)). A normal float's
// exponent bits give it at once; frexp and ldexp would cost more than the rest
// of the test that asks.
double FloatSteps256(float largest) {
  if (std::isnormal(largest)) {
    uint32_t bits;
    std::memcpy(&bits, &largest, sizeof bits);
    bits &= 0x7f800000u;  // 2^(exponent - 1)
    float power;
    std::memcpy(&power, &bits, sizeof power);
    return static_cast<double>(power) * 0x1p-15;
  }
  int exponent;
  std::frexp(largest, &exponent);
  return std::ldexp(1.0, exponent - 16);
}

}  // namespace

Bisector* VoronoiSweep::Bisect(Site* s1, Site* s2) {
  Bisector* e = static_cast<Bisector*>(AllocNode(bisectorPool));
  if (e == nullptr) return nullptr;
  e->region[0] = s1;
  e->region[1] = s2;
  e->endpoint[0] = nullptr;
  e->endpoint[1] = nullptr;

  const double dx = Wide(s2->x) - Wide(s1->x);
  const float dy = static_cast<float>(Wide(s2->y) - Wide(s1->y));  // rounded, dx is not
  const float c = static_cast<float>((Wide(dy) * dy + dx * dx) * 0.5 + (Wide(dy) * s1->y + dx * s1->x));
  const double absDx = dx > 0 ? dx : -dx;
  const float absDy = dy > 0 ? dy : -dy;
  if (absDx > absDy) {
    const double r = 1.0 / dx;
    e->a = 1.0f;
    e->b = static_cast<float>(dy * r);
    e->c = static_cast<float>(c * r);
  } else {
    const double r = 1.0 / Wide(dy);
    e->b = 1.0f;
    e->a = static_cast<float>(dx * r);
    e->c = static_cast<float>(c * r);
  }
  return e;
}

// Where the bisectors of two neighbouring half-edges meet, computed as ever from
// their float coefficients, or nothing where that computation sees no meeting:
// lines parallel to float precision, the same upper site, or a meeting on the
// wrong half of the reference half-edge.
bool VoronoiSweep::FloatMeeting(const HalfEdge* el1, const HalfEdge* el2, float& x, float& y) const {
  const Bisector* e1 = el1->bisector;
  const Bisector* e2 = el2->bisector;
  if (e1->region[1] == e2->region[1]) return false;

  const double d = Wide(e1->a) * e2->b - Wide(e1->b) * e2->a;
  if (-1.0e-10 < d && d < 1.0e-10) return false;  // parallel, or as good as
  const double r = 1.0 / d;
  x = static_cast<float>((Wide(e1->c) * e2->b - Wide(e2->c) * e1->b) * r);
  y = static_cast<float>((Wide(e2->c) * e1->a - Wide(e1->c) * e2->a) * r);

  // The reference is the half-edge whose upper site comes first in sweep order;
  // the point must lie on that half-edge's own half of its bisector.
  const Site* top1 = e1->region[1];
  const Site* top2 = e2->region[1];
  const bool firstIsReference = top1->y < top2->y || (top1->y == top2->y && top1->x < top2->x);
  const HalfEdge* el = firstIsReference ? el1 : el2;
  const Bisector* e = firstIsReference ? e1 : e2;
  const bool rightOfSite = x >= e->region[1]->x;
  return !((rightOfSite && el->side == 0) || (!rightOfSite && el->side == 1));
}

// The arcs of three sites left to right on the beach line: the middle one
// shrinks to a point exactly when the three turn counter-clockwise (the sweep
// moves up). That sign decides whether there is a vertex; where it lies is said
// below. `known` and `alsoKnown` are vertices the caller knows may lie on the
// same circle (IsOnCircleOf); each may be null.
Vertex* VoronoiSweep::Intersect(HalfEdge* el1, HalfEdge* el2, Vertex* known, Vertex* alsoKnown) {
  if (el1->bisector == nullptr || el2->bisector == nullptr) return nullptr;
  const Site* left = LeftRegion(el1);
  const Site* middle = RightRegion(el1);
  const Site* right = RightRegion(el2);
  if (exact::Orientation(*left, *middle, *right) <= 0) return nullptr;

  // The float meeting stands where it lies within the float arithmetic's own
  // reach of the centre of the three sites' circle: some hundred float steps of
  // the largest coordinate in play. Bisectors of nearly parallel lines, or of
  // two close sites (whose coefficients carry their closeness as error), meet
  // farther off; there, and where the float meeting is missing, the centre
  // itself, rounded once, is the vertex. A sink whose rule is the circumcentre
  // (cells, whose areas are read off their vertices) always takes the centre.
  float x, y, centreX, centreY;
  exact::Circumcentre(*left, *middle, *right, centreX, centreY);
  float largest = std::max(std::fabs(centreX), std::fabs(centreY));
  for (const Site* site : {left, middle, right}) largest = std::max({largest, std::fabs(site->x), std::fabs(site->y)});
  const double reach = FloatSteps256(largest);
  if (rule == VertexRule::Circumcentre) {
    x = centreX;
    y = centreY;
  } else if (!FloatMeeting(el1, el2, x, y) || !(std::fabs(static_cast<double>(x) - centreX) <= reach) ||
             !(std::fabs(static_cast<double>(y) - centreY) <= reach)) {
    x = centreX;
    y = centreY;
  }
  // A vertex already made for this very circle is the vertex, unless this
  // triple's rounding lands on the same point anyway: then a record of its
  // own keeps the coordinates' bits (the sign of a zero) as they always were.
  // Only a vertex within twice the float meeting's reach of the centre can be
  // one on this circle; the exact test runs only for sites nearly cocircular.
  for (Vertex* candidate : {known, alsoKnown}) {
    if (candidate != nullptr && std::fabs(static_cast<double>(candidate->x) - centreX) <= 2 * reach &&
        std::fabs(static_cast<double>(candidate->y) - centreY) <= 2 * reach &&
        IsOnCircleOf(candidate, left, middle, right)) {
      if (!(candidate->x == x && candidate->y == y)) return candidate;
      break;
    }
  }
  return NewVertex(x, y, left, middle, right);
}

// Whether left, middle and right lie exactly on the circle of v's own sites.
bool VoronoiSweep::IsOnCircleOf(const Vertex* v, const Site* left, const Site* middle, const Site* right) {
  if (v->circle[0] == nullptr) return false;
  for (const Site* site : {left, middle, right}) {
    if (site == v->circle[0] || site == v->circle[1] || site == v->circle[2]) continue;
    if (exact::InCircle(*v->circle[0], *v->circle[1], *v->circle[2], *site) != 0) return false;
  }
  return true;
}

Vertex* VoronoiSweep::NewVertex(float x, float y, const Site* left, const Site* middle, const Site* right) {
  Vertex* v = static_cast<Vertex*>(AllocNode(sitePool));
  if (v == nullptr) return nullptr;
  v->x = x;
  v->y = y;
  v->number = -1;
  v->refCount = 0;
  v->circle[0] = left;
  v->circle[1] = middle;
  v->circle[2] = right;
  return v;
}

// Whether p lies right of the breakpoint that the half-edge traces: the meeting
// of the arcs of its left and right sites on the sweep line through p.
bool VoronoiSweep::IsRightOf(const HalfEdge* he, const Site* p) const {
  return exact::IsRightOfBreakpoint(*LeftRegion(he), *RightRegion(he), *p);
}

Site* VoronoiSweep::LeftRegion(const HalfEdge* he) const {
  if (he->bisector == nullptr) return bottomSite;
  return he->bisector->region[he->side];
}

Site* VoronoiSweep::RightRegion(const HalfEdge* he) const {
  if (he->bisector == nullptr) return bottomSite;
  return he->bisector->region[1 - he->side];
}
