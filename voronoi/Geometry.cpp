// Bisectors, their intersections and the side test of the beach line.
//
// A bisector is kept as a*x + b*y = c normalised so that a == 1 (closer to
// vertical) or b == 1 (closer to horizontal). Values are stored as floats, every
// computation on them runs in double, and intermediate results are rounded to
// float only where marked: those rounding points define the output's bits.
#include "VoronoiSweep.h"

namespace {

double Wide(float value) { return static_cast<double>(value); }

}  // namespace

Bisector* VoronoiSweep::Bisect(Site* s1, Site* s2) {
  Bisector* e = static_cast<Bisector*>(AllocNode(bisectorPool));
  if (e == nullptr) return nullptr;
  e->region[0] = s1;
  e->region[1] = s2;
  ++s1->refCount;
  ++s2->refCount;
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
  e->number = bisectorCount++;
  return e;
}

Site* VoronoiSweep::Intersect(HalfEdge* el1, HalfEdge* el2) {
  const Bisector* e1 = el1->bisector;
  const Bisector* e2 = el2->bisector;
  if (e1 == nullptr || e2 == nullptr) return nullptr;
  if (e1->region[1] == e2->region[1]) return nullptr;

  const double d = Wide(e1->a) * e2->b - Wide(e1->b) * e2->a;
  if (-1.0e-10 < d && d < 1.0e-10) return nullptr;  // parallel, or as good as
  const double r = 1.0 / d;
  const float xint = static_cast<float>((Wide(e1->c) * e2->b - Wide(e2->c) * e1->b) * r);
  const float yint = static_cast<float>((Wide(e2->c) * e1->a - Wide(e1->c) * e2->a) * r);

  // The reference is the half-edge whose upper site comes first in sweep order;
  // the point must lie on that half-edge's own half of its bisector.
  const Site* top1 = e1->region[1];
  const Site* top2 = e2->region[1];
  const bool firstIsReference = top1->y < top2->y || (top1->y == top2->y && top1->x < top2->x);
  const HalfEdge* el = firstIsReference ? el1 : el2;
  const Bisector* e = firstIsReference ? e1 : e2;
  const bool rightOfSite = xint >= e->region[1]->x;
  if ((rightOfSite && el->side == 0) || (!rightOfSite && el->side == 1)) return nullptr;

  Site* v = static_cast<Site*>(AllocNode(sitePool));
  if (v == nullptr) return nullptr;
  v->refCount = 0;
  v->x = xint;
  v->y = yint;
  return v;
}

bool VoronoiSweep::IsRightOf(const HalfEdge* he, const Site* p) const {
  const Bisector* e = he->bisector;
  const Site* top = e->region[1];
  const bool rightOfSite = p->x > top->x;
  if (rightOfSite && he->side == 0) return true;
  if (!rightOfSite && he->side == 1) return false;

  bool above;
  if (e->a == 1.0f) {
    const float dyp = static_cast<float>(Wide(p->y) - top->y);
    const float dxp = static_cast<float>(Wide(p->x) - top->x);
    // Cheap linear tests first; the quadratic one only when they leave it open.
    bool settled = false;
    if ((!rightOfSite && e->b < 0.0f) || (rightOfSite && e->b >= 0.0f)) {
      above = Wide(dyp) >= Wide(e->b) * dxp;
      settled = above;
    } else {
      above = Wide(p->x) + Wide(p->y) * e->b > Wide(e->c);
      if (e->b < 0.0f) above = !above;
      settled = !above;
    }
    if (!settled) {
      const double dxs = Wide(top->x) - e->region[0]->x;
      const double f = (2.0 * dxp / dxs + Wide(e->b) * e->b) + 1.0;
      above = Wide(e->b) * (Wide(dxp) * dxp - Wide(dyp) * dyp) < dxs * dyp * f;
      if (e->b < 0.0f) above = !above;
    }
  } else {
    const double yl = Wide(e->c) - Wide(e->a) * p->x;
    const double t1 = Wide(p->y) - yl;
    const double t2 = Wide(p->x) - top->x;
    const double t3 = yl - top->y;
    above = t1 * t1 > t2 * t2 + t3 * t3;
  }
  return he->side == 0 ? above : !above;
}

Site* VoronoiSweep::LeftRegion(const HalfEdge* he) const {
  if (he->bisector == nullptr) return bottomSite;
  return he->bisector->region[he->side];
}

Site* VoronoiSweep::RightRegion(const HalfEdge* he) const {
  if (he->bisector == nullptr) return bottomSite;
  return he->bisector->region[1 - he->side];
}
