// HullCandidates: the octagon filter and the hull in the frame.
#include "HullCandidates.h"

#include <algorithm>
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

namespace {

// Enough columns to follow a border closely, few enough to test a circle
// against them all.
constexpr size_t MostColumns = 4096;

}  // namespace

void Columns::Offer(double along, double across) {
  if (width == 0) {
    int exponent = 0;
    // frexp gives the e with |along| < 2^e, so the first point lies within 2^40 columns of zero:
    // 500000 gives e = 19 and a width of 2^-21. The 1e-300 keeps a first coordinate of 0 from
    // fixing a coarse width, since Offer and Widen never narrow it again.
    std::frexp(std::fabs(along) + 1e-300, &exponent);
    width = std::ldexp(1.0, exponent - 40);
  }
  while (!(std::fabs(along / width) < 1e15)) Widen();
  auto [at, fresh] = boxes.try_emplace(KeyOf(along), std::array<double, 4>{along, across, along, across});
  if (!fresh) {
    std::array<double, 4>& box = at->second;
    box[0] = std::min(box[0], along);
    box[1] = std::min(box[1], across);
    box[2] = std::max(box[2], along);
    box[3] = std::max(box[3], across);
  } else if (boxes.size() > MostColumns) {
    Widen();
  }
}

// Doubles at least once, then on until at most 2048 columns are left, so that the next new column
// does not bring another pass at once. Widths are powers of two, so columns 6 and 7 both become 3,
// and a box's own minimum is enough to find its new key.
void Columns::Widen() {
  do {
    width *= 2;
    std::unordered_map<int64_t, std::array<double, 4>> merged;
    for (const auto& [key, box] : boxes) {
      auto [at, fresh] = merged.try_emplace(KeyOf(box[0]), box);
      if (!fresh) {
        std::array<double, 4>& into = at->second;
        into = {std::min(into[0], box[0]), std::min(into[1], box[1]), std::max(into[2], box[2]),
                std::max(into[3], box[3])};
      }
    }
    boxes = std::move(merged);
  } while (boxes.size() > MostColumns / 2);
}

std::vector<std::array<double, 4>> Columns::Boxes() const {
  std::vector<std::array<double, 4>> all;
  for (const auto& [key, box] : boxes) all.push_back(box);
  return all;
}

void Columns::Restore(double columnWidth, const std::vector<std::array<double, 4>>& columnBoxes) {
  width = columnWidth;
  boxes.clear();
  // The key comes from the box's minimum, so columnWidth must be the width the boxes were made
  // with: at a wider one two boxes could share a key, and emplace would drop the second.
  for (const auto& box : columnBoxes) boxes.emplace(KeyOf(box[0]), box);
}

void HullCandidates::Restore(std::vector<Candidate> candidates, Columns byX, Columns byY) {
  kept = std::move(candidates);
  columns = std::move(byX);
  rows = std::move(byY);
}

void HullCandidates::Offer(double x, double y, int32_t record) {
  columns.Offer(x, y);
  rows.Offer(y, x);
  for (int d = 0; d < 8; ++d) {
    // The first point takes all eight corners, or the zeros in extreme would count as a point at
    // the origin.
    if (!any || Key(d, x, y) > Key(d, extreme[d][0], extreme[d][1])) {
      extreme[d][0] = x;
      extreme[d][1] = y;
    }
  }
  any = true;
  if (IsWellInside(x, y)) return;
  kept.push_back({x, y, record});
  // Waiting for a doubling keeps the work per point small: 3000 left by one thinning put the next
  // at 6000.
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
    // The cross product is the side's length times the point's distance to its left: for a side
    // from (0, 0) to (10, 0) and the point (5, 2) it is 20, so the distance is 2. Scaling the
    // margin by the length spares a division.
    const double cross = ex * (y - a[1]) - ey * (x - a[0]);
    if (!(cross > margin * length)) return false;
  }
  return true;
}

void HullCandidates::Thin() {
  size_t out = 0;
  for (const Candidate& candidate : kept) {
    // The write position never passes the reading one, so compacting in place overwrites no unread
    // candidate and keeps their order.
    if (!IsWellInside(candidate.x, candidate.y)) kept[out++] = candidate;
  }
  kept.resize(out);
  thinnedAt = std::max<size_t>(1024, kept.size());
}

std::vector<SweepPoint> HullCandidates::HullIn(const LocalFrame& frame) const {
  std::vector<float> xs, ys;
  for (const Candidate& candidate : kept) {
    xs.push_back(frame.ToFrameX(candidate.x));
    ys.push_back(frame.ToFrameY(candidate.y));
  }
  return ConvexHull(xs.data(), ys.data(), xs.size());
}

std::vector<HullCandidates::Candidate> HullCandidates::OnHull(const LocalFrame& frame,
                                                              const std::vector<SweepPoint>& hull) const {
  std::vector<Candidate> on;
  for (const Candidate& candidate : kept) {
    const float x = frame.ToFrameX(candidate.x), y = frame.ToFrameY(candidate.y);
    for (const SweepPoint& vertex : hull) {
      // Exact float equality needs a hull made with the same frame. Several candidates may round
      // onto one vertex, and each is returned once.
      if (vertex.x == x && vertex.y == y) {
        on.push_back(candidate);
        break;
      }
    }
  }
  return on;
}
