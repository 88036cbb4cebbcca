// HullCandidates: the octagon filter and the hull in the frame.
#include "HullCandidates.h"

#include <cmath>

#include "Finality.h"

namespace {

// The key each octagon corner is extreme in, counter-clockwise from the lowest.
double Key(int direction, double x, double y) {
  switch (direction) {
    case 0: return -y;
    case 1: return x - y;
    case 2: return x;
    case 3: return x + y;
    case 4: return y;
    case 5: return y - x;
    case 6: return -x;
    default: return -x - y;
  }
}

}  // namespace

void HullCandidates::Offer(double x, double y) {
  for (int d = 0; d < 8; ++d) {
    if (!any || Key(d, x, y) > Key(d, extreme[d][0], extreme[d][1])) {
      extreme[d][0] = x;
      extreme[d][1] = y;
    }
  }
  any = true;
  if (IsWellInside(x, y)) return;
  kept.push_back(x);
  kept.push_back(y);
  if (kept.size() >= 2 * thinnedAt) Thin();
}

// Strictly left of every octagon side by a margin of 2^-30 of the largest
// coordinate and extent: a float frame moves a point by 2^-24 of its
// coordinate at most, and this test's own rounding is smaller still.
bool HullCandidates::IsWellInside(double x, double y) const {
  double scale = std::fabs(x) + std::fabs(y);
  for (const auto& corner : extreme) scale = std::fmax(scale, std::fabs(corner[0]) + std::fabs(corner[1]));
  const double margin = std::ldexp(scale, -20);
  for (int d = 0; d < 8; ++d) {
    const double* a = extreme[d];
    const double* b = extreme[(d + 1) % 8];
    const double ex = b[0] - a[0], ey = b[1] - a[1];
    const double length = std::hypot(ex, ey);
    if (!(length > 0)) continue;
    const double cross = ex * (y - a[1]) - ey * (x - a[0]);
    if (!(cross > margin * length)) return false;
  }
  return true;
}

void HullCandidates::Thin() {
  size_t out = 0;
  for (size_t k = 0; k < kept.size(); k += 2) {
    if (IsWellInside(kept[k], kept[k + 1])) continue;
    kept[out++] = kept[k];
    kept[out++] = kept[k + 1];
  }
  kept.resize(out);
  thinnedAt = std::max<size_t>(1024, kept.size());
}

std::vector<SweepPoint> HullCandidates::HullIn(const LocalFrame& frame) const {
  std::vector<float> xs, ys;
  for (size_t k = 0; k < kept.size(); k += 2) {
    xs.push_back(frame.ToFrameX(kept[k]));
    ys.push_back(frame.ToFrameY(kept[k + 1]));
  }
  for (const auto& corner : extreme) {
    if (!any) break;
    xs.push_back(frame.ToFrameX(corner[0]));
    ys.push_back(frame.ToFrameY(corner[1]));
  }
  return ConvexHull(xs.data(), ys.data(), xs.size());
}
