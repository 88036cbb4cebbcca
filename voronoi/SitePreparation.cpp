// Construction, destruction and Generate: the sites are copied, bounded, sorted
// into sweep order and merged where they coincide, the tables are sized from the
// square root of the distinct site count, and the sweep runs.
//
// Coincident sites are merged because two sites at one point share one cell: a
// bisector between them has no direction, and its coefficients would not be
// finite. Non-finite sites are left out for the same reason, before the bounds
// are taken, so no input can put a non-finite number into the result.
#include "VoronoiSweep.h"

#include "LargeMemory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

VoronoiSweep::VoronoiSweep() {
  blocks = new PoolBlock{nullptr, nullptr};
  lastBlock = blocks;
}

VoronoiSweep::~VoronoiSweep() {
  ReleaseAll();
  delete blocks;
}

int VoronoiSweep::CompareSites(const Site& first, const Site& second) {
  if (first.y < second.y) return -1;
  if (first.y > second.y) return 1;
  if (first.x < second.x) return -1;
  if (first.x > second.x) return 1;
  return 0;
}

namespace {

// A float's place in the order of floats as an unsigned number: the sign bit
// set for positive ones, every bit flipped for negative ones. Both zeros are
// +0, since the sites' order (CompareSites) holds them equal.
uint64_t OrderBits(float value) {
  uint32_t bits;
  const float plain = value == 0 ? 0.0f : value;
  std::memcpy(&bits, &plain, sizeof bits);
  return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

// The site's place in sweep order: y, then x.
uint64_t SweepKey(const Site& site) { return OrderBits(site.y) << 32 | OrderBits(site.x); }

// A stable radix sort by SweepKey, eleven bits a pass, from the lowest digit:
// the same order as sorting by CompareSites with input position breaking ties,
// in six streaming passes over the sites, where a comparison sort makes some
// log2 n comparisons per site (a twentieth of Generate at 8M points, and more
// per point than at 1M). Passes whose digit all sites share are left out.
// False when the second array cannot be had.
bool SortSites(Site* sites, int32_t count) {
  constexpr int DigitBits = 11;
  constexpr int Passes = (64 + DigitBits - 1) / DigitBits;
  constexpr size_t Buckets = size_t{1} << DigitBits;
  if (count < 2) return true;
  const size_t bytes = sizeof(Site) * static_cast<size_t>(count);
  Site* other = static_cast<Site*>(bytes >= kHugePageBytes ? AllocateLarge(bytes) : std::malloc(bytes));
  if (other == nullptr) return false;
  std::vector<uint32_t> counts(Passes * Buckets, 0);
  for (int32_t i = 0; i < count; ++i) {
    const uint64_t key = SweepKey(sites[i]);
    for (int pass = 0; pass < Passes; ++pass) ++counts[pass * Buckets + (key >> (pass * DigitBits) & (Buckets - 1))];
  }
  Site* from = sites;
  Site* to = other;
  for (int pass = 0; pass < Passes; ++pass) {
    uint32_t* bucket = &counts[pass * Buckets];
    if (std::find(bucket, bucket + Buckets, static_cast<uint32_t>(count)) != bucket + Buckets) continue;
    uint32_t start = 0;
    for (size_t digit = 0; digit < Buckets; ++digit) start += std::exchange(bucket[digit], start);
    const int shift = pass * DigitBits;
    for (int32_t i = 0; i < count; ++i) to[bucket[SweepKey(from[i]) >> shift & (Buckets - 1)]++] = from[i];
    std::swap(from, to);
  }
  if (from != sites) std::memcpy(sites, from, bytes);
  std::free(other);
  return true;
}

}  // namespace

Site* VoronoiSweep::NextSite() {
  if (nextSiteIndex < siteCount) return &sites[nextSiteIndex++];
  return nullptr;
}

bool VoronoiSweep::Generate(const float* xs, const float* ys, int32_t count,
                          float minX, float maxX, float minY, float maxY, DiagramSink& output) {
  ReleaseAll();
  vertexCount = 0;
  sink = &output;
  rule = output.Rule();
  bool swept = PrepareSites(xs, ys, count, minX, maxX, minY, maxY);
  if (swept) {
    output.Begin(SweepFrame{borderMinX, borderMaxX, borderMinY, borderMaxY, scaleExponent, unscaledBorder[0],
                            unscaledBorder[1], unscaledBorder[2], unscaledBorder[3], siteCount});
    swept = Sweep();
  }
  sink = nullptr;
  // A sweep cut short leaves a partial diagram: hand out none of it.
  if (!swept) output.Discard();
  return swept;
}

bool VoronoiSweep::PrepareSites(const float* xs, const float* ys, int32_t count,
                              float minX, float maxX, float minY, float maxY) {
  siteCount = 0;
  mergedSiteCount = 0;
  outOfNodes = false;
  sitePool = NodePool{nullptr, static_cast<int32_t>(sizeof(Vertex))};

  if (count > 0) {
    const size_t bytes = sizeof(Site) * static_cast<size_t>(count);
    sites = static_cast<Site*>(bytes >= kHugePageBytes ? AllocateLarge(bytes) : std::malloc(bytes));
    if (sites == nullptr) return false;
  }
  int32_t finiteCount = 0;
  for (int32_t i = 0; i < count; ++i) {
    const float x = xs[i];
    const float y = ys[i];
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    if (finiteCount == 0) {
      xMin = xMax = x;
      yMin = yMax = y;
    }
    sites[finiteCount++] = Site{{x, y, i}, 0};
    if (x < xMin) xMin = x; else if (x > xMax) xMax = x;
    if (y < yMin) yMin = y; else if (y > yMax) yMax = y;
  }
  if (finiteCount == 0) xMin = xMax = yMin = yMax = 0;
  ScaleIntoSafeRange(finiteCount, minX, maxX, minY, maxY);

  // Input position breaks ties, so the site kept of a coincident group is always
  // the first given: the sort is stable, and the sites are in input order.
  if (!SortSites(sites, finiteCount)) return false;
  const Site* distinctEnd = std::unique(sites, sites + finiteCount, [](const Site& first, const Site& second) {
    return CompareSites(first, second) == 0;
  });
  siteCount = static_cast<int32_t>(distinctEnd - sites);
  mergedSiteCount = finiteCount - siteCount;

  nextSiteIndex = 0;
  bisectorPool = NodePool{nullptr, static_cast<int32_t>(sizeof(Bisector))};
  sqrtSiteCount = static_cast<int32_t>(std::sqrt(static_cast<double>(siteCount) + 4.0));
  deltaY = static_cast<float>(static_cast<double>(yMax) - yMin);
  deltaX = static_cast<float>(static_cast<double>(xMax) - xMin);

  if (minX > maxX) std::swap(minX, maxX);
  borderMinX = minX;
  borderMaxX = maxX;
  if (minY > maxY) std::swap(minY, maxY);
  borderMinY = minY;
  borderMaxY = maxY;

  return true;
}

// The sweep's float arithmetic holds while coordinates stay well inside the float
// range: squared distances of sites 1e19 apart overflow, and those of sites 1e-20
// apart lose their digits. Sites whose largest coordinate lies outside 2^-40 to
// 2^50 are therefore moved by a power of two (exact in floats) to about 2^10,
// with the rectangle, and the sink moves its output
// back (into the rectangle as given, should a side have lost its digits to the
// scaling). Inside that range nothing changes, so every bit is the unscaled one.
int SafeScaleExponent(double largest) {
  if (largest == 0 || (largest >= 0x1p-40 && largest <= 0x1p50)) return 0;
  int exponent;  // largest = m * 2^exponent with m in [0.5, 1)
  std::frexp(largest, &exponent);
  return 10 - exponent;
}

void VoronoiSweep::ScaleIntoSafeRange(int32_t count, float& minX, float& maxX, float& minY, float& maxY) {
  const float largest = std::max(std::max(std::fabs(xMin), std::fabs(xMax)), std::max(std::fabs(yMin), std::fabs(yMax)));
  scaleExponent = SafeScaleExponent(largest);
  if (scaleExponent == 0) return;
  unscaledBorder[0] = std::min(minX, maxX);
  unscaledBorder[1] = std::max(minX, maxX);
  unscaledBorder[2] = std::min(minY, maxY);
  unscaledBorder[3] = std::max(minY, maxY);
  const auto scale = [this](float value) {
    const float scaled = std::ldexp(value, scaleExponent);
    // A rectangle far larger than the sites keeps its side at the float range's end.
    return std::isfinite(scaled) ? scaled : std::copysign(std::numeric_limits<float>::max(), value);
  };
  for (int32_t i = 0; i < count; ++i) {
    sites[i].x = scale(sites[i].x);
    sites[i].y = scale(sites[i].y);
  }
  xMin = scale(xMin);
  xMax = scale(xMax);
  yMin = scale(yMin);
  yMax = scale(yMax);
  minX = scale(minX);
  maxX = scale(maxX);
  minY = scale(minY);
  maxY = scale(maxY);
}
