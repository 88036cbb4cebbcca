// Small degenerate sets held to the exact diagram of their float sites
// (ExactDiagram): lattices, circles, rings, crossing lines, clusters at float
// resolution and near-duplicates, at many scales and offsets, each rounded to
// float once so that the rounding itself makes them nearly degenerate.
//
// A set is wrong when an edge or cell side of positive length separates two
// sites that are no neighbours, a cell vertex or an end of an edge under the
// circumcentre rule (-exact) lies more than 2 float steps from the exact one
// (a vertex, or the edge's crossing with a side), a site has no cell, a ring is not valid for GEOS, or the cells
// do not tile the rectangle. The generator does not pass yet: each family's
// row holds how many of its sets are wrong today (the faults are listed above
// the table). The test fails when that number grows, prints each family's
// count by kind of fault, and says when it shrinks so that the row can be
// lowered.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CellRings.h"
#include "CellSideSink.h"
#include "ExactDiagram.h"
#include "TestRows.h"
#include "EdgeSink.h"
#include "VoronoiSweep.h"

namespace {

using Shape = std::vector<std::pair<double, double>>;  // within about [-1, 1]^2

struct Family {
  const char* name;
  std::function<Shape(std::mt19937_64&)> make;
  int knownWrongSets;  // of kSetsPerFamily, as the generator stands
  bool asMade = false;  // its floats taken as they are, at no other scale or offset
};

void PrintTo(const Family& family, std::ostream* out) { *out << family.name; }

// Transforms of our own: the standard library's distributions differ between
// implementations, and a row's count must hold for the same sets everywhere.
double Uniform(std::mt19937_64& random, double low, double high) {
  return low + (high - low) * (static_cast<double>(random() >> 11) * 0x1p-53);
}

int Between(std::mt19937_64& random, int low, int high) {
  return low + static_cast<int>(random() % static_cast<uint64_t>(high - low + 1));
}

Shape Lattice(std::mt19937_64& random, bool hexagonal) {
  const int columns = Between(random, 2, 6), rows = Between(random, 1, 40 / columns);
  const double step = 2.0 / std::max(columns, rows);
  Shape shape;
  for (int r = 0; r < rows; ++r) {
    const double y = r * step * (hexagonal ? std::sqrt(3.0) / 2 : 1.0);
    const double shift = hexagonal && r % 2 ? step / 2 : 0;
    for (int c = 0; c < columns; ++c) shape.push_back({c * step + shift - 1, y - 1});
  }
  return shape;
}

Shape Rings(std::mt19937_64& random, int rings) {
  Shape shape;
  const int count = Between(random, 3, 12);
  const double turn = Uniform(random, 0, 2 * M_PI);
  for (int ring = 1; ring <= rings; ++ring) {
    for (int k = 0; k < count; ++k) {
      const double angle = turn + 2 * M_PI * k / count + (ring % 2 ? 0 : M_PI / count);
      shape.push_back({ring * std::cos(angle) / rings, ring * std::sin(angle) / rings});
    }
  }
  return shape;
}

Shape CrossingLines(std::mt19937_64& random) {
  Shape shape;
  const int lines = Between(random, 2, 3), count = Between(random, 3, 10);
  for (int line = 0; line < lines; ++line) {
    const double angle = Uniform(random, 0, M_PI), c = std::cos(angle), s = std::sin(angle);
    for (int k = 0; k < count; ++k) {
      const double along = -1 + 2.0 * k / (count - 1);
      shape.push_back({along * c, along * s});
    }
  }
  return shape;
}

// A few points scattered, each with one to four companions a few float steps
// away from it at the scale 1 (the scale below moves them by powers of ten, so
// they stay some steps apart).
Shape Clusters(std::mt19937_64& random, int reach) {
  Shape shape;
  const int centres = Between(random, 1, 4);
  for (int c = 0; c < centres; ++c) {
    const float x = static_cast<float>(Uniform(random, -1, 1)), y = static_cast<float>(Uniform(random, -1, 1));
    shape.push_back({x, y});
    for (int k = Between(random, 1, 4); k > 0; --k) {
      float px = x, py = y;
      for (int s = Between(random, -reach, reach); s != 0; s += s > 0 ? -1 : 1) px = std::nextafter(px, s * 2.0f);
      for (int s = Between(random, -reach, reach); s != 0; s += s > 0 ? -1 : 1) py = std::nextafter(py, s * 2.0f);
      shape.push_back({px, py});
    }
  }
  return shape;
}

// Sites a few subnormal float steps apart across, on one or two rows or
// columns at whole distances along.
Shape SubnormalSteps(std::mt19937_64& random) {
  Shape shape;
  const bool columns = random() % 2 == 0;
  for (int k = Between(random, 3, 8); k > 0; --k) {
    const double along = Between(random, -3, 3);
    const double across = Between(random, -3, 3) * static_cast<double>(std::numeric_limits<float>::denorm_min());
    shape.push_back(columns ? std::pair{across, along} : std::pair{along, across});
  }
  return shape;
}

// The counts of wrong sets are today's, of kSetsPerFamily each; every fault
// found so far is mended, and the rows hold the generator there.
const Family kFamilies[] = {
    {"square_lattice", [](std::mt19937_64& r) { return Lattice(r, false); }, 0},
    {"hexagonal_lattice", [](std::mt19937_64& r) { return Lattice(r, true); }, 0},
    {"circle", [](std::mt19937_64& r) { return Rings(r, 1); }, 0},
    {"concentric_rings", [](std::mt19937_64& r) { return Rings(r, Between(r, 2, 3)); }, 0},
    {"crossing_lines", CrossingLines, 0},
    {"clusters_at_float_resolution", [](std::mt19937_64& r) { return Clusters(r, 3); }, 0},
    {"near_duplicates",
     [](std::mt19937_64& r) {
       Shape shape = Lattice(r, r() % 2 == 0);
       const Shape companions = Clusters(r, 1);
       shape.insert(shape.end(), companions.begin(), companions.end());
       return shape;
     },
     0},
    {"subnormal_steps", SubnormalSteps, 0, true},
    {"lattice_triangles",
     [](std::mt19937_64& r) {
       const Shape lattice = Lattice(r, true);
       Shape shape;
       for (int k = 0; k < 3; ++k) shape.push_back(lattice[r() % lattice.size()]);
       return shape;
     },
     0},
};

// Each set: a family's shape times a scale, plus an offset of a few times the
// scale or far from it, rounded to float once. The far offsets are the
// lattices far from the origin.
constexpr int kSetsPerFamily = 400;
const double kScales[] = {0x1p-60, 1e-3, 1, 7, 1e3, 1e6, 0x1p60};
const double kOffsets[] = {0, 3, -1e3, 1e5};  // in units of the scale

struct FloatSet {
  std::vector<float> xs, ys;
  float rect[4];
};

FloatSet MakeSet(const Family& family, uint64_t seed) {
  std::mt19937_64 random(seed);
  const Shape shape = family.make(random);
  const double scale = family.asMade ? 1 : kScales[random() % std::size(kScales)];
  const double offset = family.asMade ? 0 : kOffsets[random() % std::size(kOffsets)] * scale;
  FloatSet set;
  std::set<std::pair<float, float>> seen;
  for (const auto& [x, y] : shape) {
    const float fx = static_cast<float>(offset + x * scale), fy = static_cast<float>(offset + y * scale);
    if (!seen.insert({fx, fy}).second) continue;
    set.xs.push_back(fx);
    set.ys.push_back(fy);
  }
  const auto [minX, maxX] = std::minmax_element(set.xs.begin(), set.xs.end());
  const auto [minY, maxY] = std::minmax_element(set.ys.begin(), set.ys.end());
  // Half the sets clipped at the sites' own bounds, where vertices fall on the
  // rectangle's sides; the rest, and rows, with a margin of a tenth.
  const bool flat = *maxX == *minX || *maxY == *minY;
  const float margin = seed % 2 && !flat ? 0.0f : static_cast<float>(std::max(*maxX - *minX, *maxY - *minY) / 10.0 + scale / 10);
  set.rect[0] = *minX - margin;
  set.rect[1] = *maxX + margin;
  set.rect[2] = *minY - margin;
  set.rect[3] = *maxY + margin;
  return set;
}

bool HasLength(float x1, float y1, float x2, float y2) { return x1 != x2 || y1 != y2; }

class Geos {
 public:
  Geos() : handle(GEOS_init_r()) {}
  ~Geos() { GEOS_finish_r(handle); }
  Geos(const Geos&) = delete;
  Geos& operator=(const Geos&) = delete;

  // GEOS's reason when the ring is no valid polygon, else empty.
  std::string Invalidity(const std::vector<RingPoint>& ring) const {
    GEOSCoordSequence* coordinates = GEOSCoordSeq_create_r(handle, static_cast<unsigned>(ring.size() + 1), 2);
    for (size_t k = 0; k <= ring.size(); ++k) {
      const RingPoint p = ring[k % ring.size()];
      GEOSCoordSeq_setXY_r(handle, coordinates, static_cast<unsigned>(k), p.x, p.y);
    }
    GEOSGeometry* shell = GEOSGeom_createLinearRing_r(handle, coordinates);
    if (!shell) return "no ring";
    GEOSGeometry* polygon = GEOSGeom_createPolygon_r(handle, shell, nullptr, 0);
    char* reason = GEOSisValidReason_r(handle, polygon);
    std::string result = reason && std::string(reason) != "Valid Geometry" ? reason : "";
    GEOSFree_r(handle, reason);
    GEOSGeom_destroy_r(handle, polygon);
    return result;
  }

 private:
  GEOSContextHandle_t handle;
};

double Magnitude(const FloatSet& set) {
  return std::max({std::fabs(set.rect[0]), std::fabs(set.rect[1]), std::fabs(set.rect[2]), std::fabs(set.rect[3])});
}

// What can be wrong with a set's output, each kind counted apart.
enum Fault {
  kEdgeTopology,
  kEdgePlace,
  kExactEnd,
  kSideTopology,
  kVertex,
  kMissingCell,
  kInvalidCell,
  kTiling,
  kFaultKinds
};
const char* const kFaultNames[kFaultKinds] = {"edge topology", "edge place",   "exact end", "side topology",
                                              "vertex",        "missing cell", "invalid cell", "tiling"};

struct Findings {
  bool found[kFaultKinds] = {};
  double farthestEnd[2] = {};  // float steps, of the float meeting's ends and the circumcentres'
  std::ostringstream text;

  std::ostream& Add(Fault fault) {
    found[fault] = true;
    return text;
  }
  bool Any() const { return std::find(std::begin(found), std::end(found), true) != std::end(found); }
};

bool OnTheRectangle(const FloatSet& set, float x, float y) {
  return x == set.rect[0] || x == set.rect[1] || y == set.rect[2] || y == set.rect[3];
}

// Edges: each of positive length between neighbours, and on their edge. Under
// the circumcentre rule each end lies within 2 float steps of the exact one:
// of the vertex, or on a side, of the edge's crossing with it.
void CheckEdges(const FloatSet& set, const ExactDiagram& exact, Findings& findings,
                VertexRule rule = VertexRule::FloatMeeting) {
  VoronoiSweep sweep;
  EdgeSink edges(EdgeSink::Sites::Kept, rule);
  const int32_t n = static_cast<int32_t>(set.xs.size());
  ASSERT_TRUE(
      sweep.Generate(set.xs.data(), set.ys.data(), n, set.rect[0], set.rect[1], set.rect[2], set.rect[3], edges));
  const double step = FloatStep(Magnitude(set));
  Edge e;
  edges.ResetIterator();
  while (edges.NextEdge(e)) {
    if (!HasLength(e.x1, e.y1, e.x2, e.y2)) continue;
    if (e.left < 0 || e.right < 0 || e.left >= n || e.right >= n || !exact.AreNeighbours(e.left, e.right)) {
      findings.Add(kEdgeTopology) << "edge between sites " << e.left << " and " << e.right << " that are no neighbours; ";
      continue;
    }
    // The default's ends stay within some hundred float steps of the exact
    // edge; an edge turned round or run along the wrong side is far off.
    for (const auto& [x, y] : {std::pair{e.x1, e.y1}, {e.x2, e.y2}}) {
      const double off = exact.DistanceToEdge(e.left, e.right, x, y);
      if (!(off <= 256 * step))
        findings.Add(kEdgePlace) << "end (" << x << ", " << y << ") of the edge between sites " << e.left << " and "
                                 << e.right << " " << off / step << " float steps off it; ";
      const double offEnd = OnTheRectangle(set, x, y) ? off : exact.DistanceToNearerEnd(e.left, e.right, x, y);
      const bool exactRule = rule == VertexRule::Circumcentre;
      findings.farthestEnd[exactRule] = std::max(findings.farthestEnd[exactRule], offEnd / step);
      if (exactRule && !(offEnd <= 2 * step))
        findings.Add(kExactEnd) << "end (" << x << ", " << y << ") of the edge between sites " << e.left << " and "
                                << e.right << " " << offEnd / step << " float steps off the exact end; ";
    }
  }
}

// Cells: sides between neighbours, vertices within 2 float steps, a valid ring
// for every site, areas that tile the rectangle.
void CheckCells(const FloatSet& set, const ExactDiagram& exact, const Geos& geos, Findings& findings) {
  VoronoiSweep sweep;
  CellSideSink sides;
  const int32_t n = static_cast<int32_t>(set.xs.size());
  ASSERT_TRUE(
      sweep.Generate(set.xs.data(), set.ys.data(), n, set.rect[0], set.rect[1], set.rect[2], set.rect[3], sides));
  const double step = FloatStep(Magnitude(set));
  for (const CellSide& side : sides.Sides()) {
    if (!exact.AreNeighbours(side.left, side.right)) {
      if (HasLength(side.x1, side.y1, side.x2, side.y2))
        findings.Add(kSideTopology) << "side between sites " << side.left << " and " << side.right
                                << " that are no neighbours; ";
      continue;
    }
    for (const auto& [vertex, x, y] : {std::tuple{side.vertex1, side.x1, side.y1}, {side.vertex2, side.x2, side.y2}}) {
      if (vertex < 0) continue;
      const double off = exact.DistanceToNearerEnd(side.left, side.right, x, y);
      if (!(off <= 2 * step))
        findings.Add(kVertex) << "vertex (" << x << ", " << y << ") of sites " << side.left << " and " << side.right
                              << " " << off / step << " float steps off; ";
    }
  }
  CellRings rings(sides.Sides(), sides.Touching(), set.xs.data(), set.ys.data(), n, set.rect[0], set.rect[1],
                  set.rect[2], set.rect[3]);
  // Each vertex may lie some float steps off along each axis, which moves the
  // areas by those steps times the rings' extent across.
  const double stepX = FloatStep(std::max(std::fabs(set.rect[0]), std::fabs(set.rect[1])));
  const double stepY = FloatStep(std::max(std::fabs(set.rect[2]), std::fabs(set.rect[3])));
  double total = 0, slack = 0;
  std::vector<RingPoint> ring;
  for (int32_t site = 0; site < n; ++site) {
    // Every site lies in the rectangle, so its exact cell has area there.
    if (!rings.Ring(site, ring) || ring.size() < 3) {
      findings.Add(kMissingCell) << "site " << site << " has no cell; ";
      continue;
    }
    double twice = 0;
    for (size_t k = 0; k < ring.size(); ++k) {
      const RingPoint p = ring[k], q = ring[(k + 1) % ring.size()];
      twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
      slack += 4 * (stepX * std::fabs(double{q.y} - p.y) + stepY * std::fabs(double{q.x} - p.x));
    }
    total += twice / 2;
    const std::string invalid = geos.Invalidity(ring);
    if (!invalid.empty()) findings.Add(kInvalidCell) << "cell of site " << site << " invalid: " << invalid << "; ";
  }
  const double area = (double{set.rect[1]} - set.rect[0]) * (double{set.rect[3]} - set.rect[2]);
  if (!(std::fabs(total - area) <= 1e-9 * area + slack))
    findings.Add(kTiling) << "cells add up to " << total << " of " << area << "; ";
}

class ExactAuditTest : public testing::TestWithParam<Family> {};

TEST_P(ExactAuditTest, EdgesAndCellsMatchTheExactDiagram) {
  const Family& family = GetParam();
  const Geos geos;
  int wrongSets = 0, setsWith[kFaultKinds] = {};
  double farthestEnd[2] = {};
  std::string firstFault;
  for (uint64_t seed = 1; seed <= kSetsPerFamily; ++seed) {
    const FloatSet set = MakeSet(family, seed);
    if (set.xs.size() < 2) continue;
    const ExactDiagram exact(set.xs, set.ys);
    Findings findings;
    CheckEdges(set, exact, findings);
    CheckEdges(set, exact, findings, VertexRule::Circumcentre);
    CheckCells(set, exact, geos, findings);
    for (int k = 0; k < 2; ++k) farthestEnd[k] = std::max(farthestEnd[k], findings.farthestEnd[k]);
    if (!findings.Any()) continue;
    for (int kind = 0; kind < kFaultKinds; ++kind) setsWith[kind] += findings.found[kind];
    if (++wrongSets == 1) firstFault = "seed " + std::to_string(seed) + ": " + findings.text.str();
  }
  std::cout << family.name << ": " << wrongSets << " of " << kSetsPerFamily << " sets wrong (";
  for (int kind = 0; kind < kFaultKinds; ++kind) std::cout << (kind ? ", " : "") << kFaultNames[kind] << " " << setsWith[kind];
  std::cout << "); edge ends at most " << farthestEnd[0] << " float steps off, circumcentres' "
            << farthestEnd[1] << "\n";
  EXPECT_LE(wrongSets, family.knownWrongSets) << "first: " << firstFault;
  if (wrongSets < family.knownWrongSets)
    std::cout << family.name << " is right more often than its row says: lower it to " << wrongSets << "\n";
}

INSTANTIATE_TEST_SUITE_P(Families, ExactAuditTest, testing::ValuesIn(kFamilies), RowName());

// Small sets at the edge of what floats hold, each in the rectangle of its
// bounds.
struct SmallCase {
  const char* name;
  std::vector<float> xs, ys;
  // Pairs the exact diagram has among sites nearly on one circle, where the
  // generator once joined another pair.
  std::vector<std::pair<int, int>> neighbours = {};
};

void PrintTo(const SmallCase& row, std::ostream* out) { *out << row.name; }

const SmallCase kSmallCases[] = {
    // The bisector of the first and third points leans left by less than a
    // float: its slope rounds to -0, which once turned the edge up to the top.
    {"subnormal_step_below_a_row", {1, 2, 3}, {0, 2, -std::numeric_limits<float>::denorm_min()}},
    {"vertex_on_the_bottom_side", {0, 2, 1}, {0, 0, 1}},
    {"triangular_lattice", {0, 2, 1}, {0, 0, 1.7320508f}},
    // The vertex of these three lies on the top side, where their bounds end.
    {"triangular_lattice_vertex_on_the_top_side", {0, 1, 1.5f}, {0, 0, 0.8660254f}},
    {"triangular_lattice_vertex_on_the_top_side_far_out", {1000, 1001, 1001.5f}, {1000, 1000, 1000.8660254f}},
    // The vertex rounds onto the top side, and the side of the first and third
    // points ran a float step along it: the third point lost its cell.
    {"vertex_rounded_onto_the_top_side", {-1.001e9f, -1.00033331e9f, -1e9f}, {-1.001e9f, -1.001e9f, -1.00042266e9f}},
    // Seven points nearly on one circle: the circle of the first and second
    // with the third closes first, two arcs from that of the third, fourth and
    // fifth; taken in the float order, the latter joined the third and fifth.
    {"seven_points_nearly_on_a_circle",
     {-1000931.25f, -1000295.6875f, -999437.5f, -999002.875f, -999319.125f, -1000148.0625f, -1000865.5625f},
     {-1000364.4375f, -1000955.3125f, -1000826.8125f, -1000075.6875f, -999267.625f, -999011.0f, -999499.1875f}},
    // A site a float step above a corner site: their side runs half a step
    // above the bottom side, which floats cannot hold, and the corner site's
    // cell was lost.
    {"sliver_along_the_bottom_side", {0x1.51869p+1f, 0x1.51869p+1f, 0x1.81b82p+1f},
     {0x1.2a1472p+1f, 0x1.2a147p+1f, 0x1.75f634p+1f}},
    // Sites a subnormal step apart across: cells half a step wide, lost.
    {"subnormal_step_beside_a_corner", {0x1p-149f, 0x1p-149f, 0}, {2, 0, 0}},
    {"subnormal_steps_apart_on_a_row", {-0x1p-148f, 0x1p-148f, -0x1p-148f}, {2, 1, 1}},
    // Eleven points on a circle: vertices a float step apart swap order, and
    // the ring of the fourth point crossed itself.
    {"points_on_a_circle_vertices_a_step_apart",
     {-0x1.ff913ap-1f, -0x1.ffc8b2p-1f, -0x1.0008dcp+0f, -0x1.002a9p+0f, -0x1.003ecp+0f, -0x1.003f04p+0f,
      -0x1.002b46p+0f, -0x1.0009ccp+0f, -0x1.ffca6ap-1f, -0x1.ff924p-1f, -0x1.ff7ceep-1f},
     {-0x1.ffb9eep-1f, -0x1.ff892cp-1f, -0x1.ff7e22p-1f, -0x1.ff9c54p-1f, -0x1.ffda2ap-1f, -0x1.001202p+0f,
      -0x1.003138p+0f, -0x1.0040ccp+0f, -0x1.003bcep+0f, -0x1.0023d4p+0f, -0x1.000078p+0f}},
    {"points_on_a_tiny_circle_vertices_a_step_apart",
     {-0x1.f3cedep-51f, -0x1.f41692p-51f, -0x1.f4571ap-51f, -0x1.f47bfcp-51f, -0x1.f4798p-51f, -0x1.f4507p-51f,
      -0x1.f40dd8p-51f, -0x1.f3c6d8p-51f, -0x1.f392p-51f, -0x1.f38014p-51f, -0x1.f396c4p-51f},
     {-0x1.f389cep-51f, -0x1.f38202p-51f, -0x1.f3a236p-51f, -0x1.f3e03p-51f, -0x1.f42846p-51f, -0x1.f4639p-51f,
      -0x1.f47f4p-51f, -0x1.f47288p-51f, -0x1.f44174p-51f, -0x1.f3fb98p-51f, -0x1.f3b722p-51f}},
    // A row 3e30 long and a subnormal step tall: moved into the float range
    // by a power of two, its heights flush to zero and so does the
    // rectangle's, and every cell was lost.
    {"subnormal_steps_under_a_wide_row", {0, 1e30f, 2e30f, 3e30f}, {0, 0x1p-149f, 0, 0x1p-148f}},
    // Four sites exactly on one circle (each a quarter turn of the next) and
    // one nearly on it: the circle of the first, fourth and fifth closes
    // through two events, and the later one found the vertex of the earlier
    // only through the edge that starts there. Without it, a second vertex a
    // rounding away joined the first and fourth.
    {"four_on_a_circle_closed_by_an_outer_neighbour",
     {6.26923943f, -3.11394238f, -6.63491154f, -6.26923943f, 3.11394238f},
     {3.11394238f, 6.26923943f, 2.23113179f, -3.11394238f, -6.26923943f},
     {{0, 1}, {1, 3}, {3, 4}, {0, 4}}},
    // Six sites of a ring nearly on one circle at 1e-3: events several
    // half-edges apart wait at one float height, and the float order took one
    // whose circle holds the second site; its vertex joined the second and
    // fourth.
    {"six_on_a_ring_with_a_chain_of_events",
     {0.000283946778f, -1.21858247e-05f, -0.000471621373f, -0.000283946778f, 0.000303663866f, 0.00047915263f},
     {0.00041155098f, 0.000499851478f, -0.000166052007f, -0.00041155098f, -0.000397225696f, -0.000142873192f},
     {{0, 2}}},
    // Five sites of a ring at 1e8, a float step of 8 apart: a site the float
    // order takes after an event lies inside that event's circle (landing on
    // arcs away from it), so the event made a vertex of the second and fourth.
    {"five_on_a_ring_with_a_site_inside_an_event",
     {100000032, 99999760, 99999560, 99999504, 100000352},
     {100000496, 100000440, 100000240, 99999960, 99999648},
     {{0, 2}}},
    // Five sites exactly on one circle round a point at 100, its radius some
    // 65 float steps: its triples were first met on two sides of the beach
    // line, each vertex at its own float meeting a step apart, and the edge
    // between them, which has no length, joined the first and third.
    {"five_on_a_circle_met_from_two_sides",
     {0x1.8fffa2p+6f, 0x1.8fff7ep+6f, 0x1.8fffa2p+6f, 0x1.900018p+6f, 0x1.90005ep+6f, 0x1.90005ep+6f, 0x1.8fffdep+6f},
     {0x1.90005ap+6f, 0x1.900006p+6f, 0x1.8fffa6p+6f, 0x1.8fff8p+6f, 0x1.8fffa6p+6f, 0x1.90005ap+6f, 0x1.90007ep+6f},
     {{0, 1}, {1, 2}}},
    // Twenty-two sites of a ring at 2^-59 nearly on one circle: when the
    // float order took the event of the sixth, seventh and eighth, the fifth,
    // inside its circle, lay 20 half-edges along the chain of events waiting
    // round the circle, and the event joined the sixth and eighth.
    {"twenty_two_on_a_ring_with_a_long_chain_of_events",
     {0x1.bee762p-59f, 0x1.b6f2b8p-59f, 0x1.9486a4p-59f, 0x1.87530ap-59f, 0x1.82d24p-59f, 0x1.7e4ddep-59f,
      0x1.79cba4p-59f, 0x1.755156p-59f, 0x1.70e4a6p-59f, 0x1.642842p-59f, 0x1.5533cep-59f, 0x1.51f3cep-59f,
      0x1.49a344p-59f, 0x1.401f3ap-59f, 0x1.4424e8p-59f, 0x1.45e432p-59f, 0x1.5990cp-59f,  0x1.766fb6p-59f,
      0x1.8872dcp-59f, 0x1.959884p-59f, 0x1.b522ecp-59f, 0x1.be313ap-59f},
     {0x1.8bcb56p-59f, 0x1.a0d02ap-59f, 0x1.bc9e82p-59f, 0x1.bf945ap-59f, 0x1.bff012p-59f, 0x1.bffa4p-59f,
      0x1.bfb2d4p-59f, 0x1.bf1a2ap-59f, 0x1.be3106p-59f, 0x1.b9a05p-59f,  0x1.af95d8p-59f, 0x1.ac72a8p-59f,
      0x1.a1c66p-59f,  0x1.83f302p-59f, 0x1.695826p-59f, 0x1.652db8p-59f, 0x1.4cd372p-59f, 0x1.40b7f6p-59f,
      0x1.408f64p-59f, 0x1.43c0fp-59f,  0x1.5c53dep-59f, 0x1.70e57ep-59f},
     {{4, 6}}},
};

class SmallCaseTest : public testing::TestWithParam<SmallCase> {};

TEST_P(SmallCaseTest, MatchesTheExactDiagram) {
  const SmallCase& row = GetParam();
  FloatSet set{row.xs, row.ys, {}};
  set.rect[0] = *std::min_element(row.xs.begin(), row.xs.end());
  set.rect[1] = *std::max_element(row.xs.begin(), row.xs.end());
  set.rect[2] = *std::min_element(row.ys.begin(), row.ys.end());
  set.rect[3] = *std::max_element(row.ys.begin(), row.ys.end());
  const ExactDiagram exact(set.xs, set.ys);
  Findings findings;
  CheckEdges(set, exact, findings);
  CheckEdges(set, exact, findings, VertexRule::Circumcentre);
  CheckCells(set, exact, Geos(), findings);
  EXPECT_EQ(findings.text.str(), "");
  for (const auto& [i, j] : row.neighbours) EXPECT_TRUE(exact.AreNeighbours(i, j)) << i << " and " << j;
}

INSTANTIATE_TEST_SUITE_P(Cases, SmallCaseTest, testing::ValuesIn(kSmallCases), RowName());

// The checker itself, on sets whose diagram is known by hand.
TEST(ExactDiagramTest, KnowsCocircularAndCollinearSites) {
  // A square: the four sides' pairs are neighbours, the diagonals touch at one
  // point only.
  const ExactDiagram square({0, 1, 1, 0}, {0, 0, 1, 1});
  EXPECT_TRUE(square.AreNeighbours(0, 1));
  EXPECT_FALSE(square.AreNeighbours(0, 2));
  EXPECT_FALSE(square.AreNeighbours(1, 3));
  EXPECT_EQ(square.NeighbourPairs(), 4);
  EXPECT_EQ(square.DistanceToNearerEnd(0, 1, 0.5f, 0.5f), 0.0);
  // With its fourth corner one float step out the square has one diagonal: the
  // circle of the other three leaves that corner outside.
  const ExactDiagram nudged({0, 1, 1, 0}, {0, 0, 1, std::nextafter(1.0f, 2.0f)});
  EXPECT_EQ(nudged.NeighbourPairs(), 5);
  EXPECT_TRUE(nudged.AreNeighbours(0, 2));
  // A row: only consecutive sites are neighbours, and a subnormal one counts.
  const ExactDiagram row({0, 1e-45f, 1}, {0, 0, 0});
  EXPECT_TRUE(row.AreNeighbours(0, 1));
  EXPECT_TRUE(row.AreNeighbours(1, 2));
  EXPECT_FALSE(row.AreNeighbours(0, 2));
}

}  // namespace

