// ClipMask: shapes' rings into polygons, their union, the grid and the cuts.
#include "ClipMask.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "FileSet.h"
#include "GdalModule.h"
#include "Messages.h"
#include "ShapeFileHooks.h"
#include "SidecarFile.h"

namespace {

// Turns a mask's polygons into one geometry and cuts cells and line segments by it. Read gathers
// the valid polygons, from a shapefile or through GDAL, unites them, and takes the bounds and the
// prepared geometry, from which BuildGrid marks a grid of squares as inside, outside or crossing.
// Locate answers from the bounds and that grid alone. CutPolygon and CutSegment ask the prepared
// mask first and overlay only the mask's part near the box, which MaskNear takes from square parts
// made on first use and kept. Read must therefore have finished before any of these is called.
struct GiveBack {
  void operator()(SHPObject* shape) const { SHPDestroyObject(shape); }
};
using OwnedShape = std::unique_ptr<SHPObject, GiveBack>;

bool IsPolygonType(int type) { return type == SHPT_POLYGON || type == SHPT_POLYGONZ || type == SHPT_POLYGONM; }

}  // namespace

// A line still held here means that Check was not reached, so it is written rather than lost.
InvalidPolygons::~InvalidPolygons() {
  if (!held.empty()) ErrorLine(held);
}

// One line is held back at a time: a new one pushes the earlier one out, so the last is still in
// hand when Check decides how the run ends.
void InvalidPolygons::Add(long long shape, const std::string& reason) {
  std::string line = MessageText(Message::InvalidMaskShape, std::to_string(shape) + " (" + reason + ")");
  if (!held.empty()) ErrorLine(held);
  held = std::move(line);
  ++count;
}

void InvalidPolygons::Check() {
  if (count == 0) return;
  const std::string last = std::move(held);
  // A moved-from string need not be empty, and the destructor would write whatever is left in it.
  held.clear();
  // A single line becomes the failure's own message. With three invalid polygons, Add has written
  // two lines, the third is written below, and the failure gives the count of 3.
  if (count == 1) throw RunFailure{Message::InvalidMaskShape, last};
  ErrorLine(last);
  Fail(Message::InvalidMaskShapes, count);
}

// Takes ownership of the polygon: a valid one moves on to `polygons`, any other is counted and
// destroyed on return. Null stands for a polygon whose rings could not be made.
void KeepValidPolygon(const GeosContext& geos, Geometry polygon, long long shape, std::vector<Geometry>& polygons,
                      InvalidPolygons& invalid) {
  GEOSContextHandle_t h = geos.Handle();
  if (polygon == nullptr) {
    invalid.Add(shape, "a ring of fewer than four points or not closed");
    return;
  }
  // GEOS answers 2 when the check itself fails, so comparing with 1 counts that as not valid too.
  if (GEOSisValid_r(h, polygon.get()) != 1) {
    char* reason = GEOSisValidReason_r(h, polygon.get());
    // Copied into a string before GEOS's own buffer is freed.
    const std::string why = reason != nullptr ? reason : "not valid";
    GEOSFree_r(h, reason);
    invalid.Add(shape, why);
    return;
  }
  polygons.push_back(std::move(polygon));
}

// Gives null for a ring that GEOS refuses, such as one that is not closed, so callers test the
// result. The linear ring takes over the sequence, which is therefore not freed here.
Geometry ClipMask::Ring(const double* xs, const double* ys, int count) const {
  GEOSContextHandle_t h = geos.Handle();
  GEOSCoordSequence* sequence = GEOSCoordSeq_copyFromArrays_r(h, xs, ys, nullptr, nullptr, static_cast<unsigned>(count));
  return Own(geos, sequence != nullptr ? GEOSGeom_createLinearRing_r(h, sequence) : nullptr);
}

// One shape's rings as polygons, each hole in the smallest outer ring around
// it: the outer rings whose box holds the hole's first vertex are tried from the
// smallest up, each prepared once, so a shell of many vertices with many holes
// costs about what the shell alone does. Counts in `invalid` each polygon that
// is not valid, with its message written.
void ClipMask::ReadShape(const SHPObject& shape, int index, std::vector<Geometry>& polygons,
                         InvalidPolygons& invalid) const {
  GEOSContextHandle_t h = geos.Handle();
  struct RingOf {
    int start, count;
    double area;  // positive
    double minX, minY, maxX, maxY;
  };
  std::vector<RingOf> outers, holes;
  for (int part = 0; part < shape.nParts; ++part) {
    const int start = shape.panPartStart[part];
    // A part ends where the next begins, and the last at the end of the vertices: starts 0 and 5
    // with 10 vertices give 0 to 5 and 5 to 10, the end not included.
    const int end = part + 1 < shape.nParts ? shape.panPartStart[part + 1] : shape.nVertices;
    // The sign tells the ring's turn: below zero is clockwise, the shapefile's outer ring. The
    // others, a ring of zero area included, go to `holes`.
    const double twice = TwiceSignedArea(shape.padfX + start, shape.padfY + start, end - start);
    RingOf ring{start, end - start, std::fabs(twice) / 2, 0, 0, 0, 0};
    // An empty range has no smallest or largest element to read.
    if (ring.count > 0) {
      const auto [minXAt, maxXAt] = std::minmax_element(shape.padfX + start, shape.padfX + end);
      const auto [minYAt, maxYAt] = std::minmax_element(shape.padfY + start, shape.padfY + end);
      ring.minX = *minXAt, ring.maxX = *maxXAt, ring.minY = *minYAt, ring.maxY = *maxYAt;
    }
    (twice < 0 ? outers : holes).push_back(ring);
  }
  // The outer rings from the smallest, each made a prepared polygon when a hole
  // first needs it.
  std::vector<size_t> bySize(outers.size());
  for (size_t k = 0; k < bySize.size(); ++k) bySize[k] = k;
  // Indexes are sorted and not the rings, so the vectors beside `outers` keep its order. Rings of
  // equal area stay in file order.
  std::stable_sort(bySize.begin(), bySize.end(), [&](size_t a, size_t b) { return outers[a].area < outers[b].area; });
  std::vector<Geometry> outerPolygons;
  std::vector<PreparedGeometry> preparedOuters;
  // Empty holders, one per outer ring, already carrying the GEOS handle that their deleters need;
  // `holds` fills them.
  for (size_t k = 0; k < outers.size(); ++k) {
    outerPolygons.push_back(Own(geos, nullptr));
    preparedOuters.emplace_back(nullptr, DestroyPrepared{h});
  }
  const auto holds = [&](size_t k, const GEOSGeometry* point) {
    // Made at the first question and kept for later holes. A ring that cannot be made leaves its
    // place null and holds nothing.
    if (outerPolygons[k] == nullptr) {
      Geometry outer = Ring(shape.padfX + outers[k].start, shape.padfY + outers[k].start, outers[k].count);
      outerPolygons[k] = Own(geos, outer ? GEOSGeom_createPolygon_r(h, outer.release(), nullptr, 0) : nullptr);
      if (outerPolygons[k] == nullptr) return false;
      preparedOuters[k].reset(GEOSPrepare_r(h, outerPolygons[k].get()));
    }
    return preparedOuters[k] != nullptr && GEOSPreparedContains_r(h, preparedOuters[k].get(), point) == 1;
  };
  // A hole that no outer ring holds is an outer ring of the wrong turn.
  const size_t shells = outers.size();
  // `holesOf` grows together with `outers` below, so an index means the same ring in both.
  std::vector<std::vector<int>> holesOf(shells);
  for (const RingOf& hole : holes) {
    const double x = shape.padfX[hole.start], y = shape.padfY[hole.start];
    const Geometry point = Own(geos, GEOSGeom_createPointFromXY_r(h, x, y));
    int best = -1;
    for (size_t k : bySize) {
      const RingOf& outer = outers[k];
      // A ring no larger than the hole cannot be around it, and the box test spares making a
      // prepared polygon for rings far away. As the rings come from the smallest, the first that
      // holds the point is the innermost: between rings of area 9 and 100 around a hole of area 1,
      // the one of 9 takes it.
      if (outer.area <= hole.area || x < outer.minX || x > outer.maxX || y < outer.minY || y > outer.maxY) continue;
      if (point != nullptr && holds(k, point.get())) {
        best = static_cast<int>(k);
        break;
      }
    }
    if (best < 0) {
      // The added ring's index is not in `bySize`, so no later hole is put into it.
      outers.push_back(hole);
      holesOf.emplace_back();
    } else {
      // The distance from the first element is the hole's index, since the loop goes by reference
      // over a vector that no longer changes.
      holesOf[static_cast<size_t>(best)].push_back(static_cast<int>(&hole - holes.data()));
    }
  }
  for (size_t k = 0; k < outers.size(); ++k) {
    Geometry shell = Ring(shape.padfX + outers[k].start, shape.padfY + outers[k].start, outers[k].count);
    std::vector<GEOSGeometry*> inner;
    bool made = shell != nullptr;
    for (int hole : holesOf[k]) {
      const RingOf& ring = holes[static_cast<size_t>(hole)];
      Geometry geometry = Ring(shape.padfX + ring.start, shape.padfY + ring.start, ring.count);
      made = made && geometry != nullptr;
      // Released even when an earlier ring has failed; what `inner` then holds is destroyed below.
      if (geometry) inner.push_back(geometry.release());
    }
    Geometry polygon = Own(geos, made ? GEOSGeom_createPolygon_r(h, shell.release(), inner.data(),
                                                                 static_cast<unsigned>(inner.size()))
                                      : nullptr);
    // The polygon would have taken over the rings, but it was never asked for, so they still
    // belong to this method.
    if (!made) {
      for (GEOSGeometry* ring : inner) GEOSGeom_destroy_r(h, ring);
    }
    // `k < shells` has to come first: the rings added later have no entry in `outerPolygons` or
    // `preparedOuters`. Where a clockwise ring has holes, `holds` has already filled both.
    const bool quicklyValid = k < shells && polygon != nullptr && !holesOf[k].empty() &&
                              IsValidByParts(outerPolygons[k].get(), preparedOuters[k].get(), polygon.get());
    if (quicklyValid) {
      polygons.push_back(std::move(polygon));
    } else {
      KeepValidPolygon(geos, std::move(polygon), index, polygons, invalid);
    }
  }
}

// GEOS's validity check finds each hole in its shell by walking the whole
// shell, unindexed: many holes in a long shell cost holes x vertices. So a
// polygon with holes is first judged in parts: the shell alone is valid, every
// hole lies in the (prepared) shell without touching it, and the holes are
// valid together inside the shell's bounding box, which checks them among
// themselves (crossings, nesting, a disconnected interior) as the shell would.
// Holes that do not touch the shell meet nothing else of it, so the parts hold
// exactly when the whole does. Anything else is left to the whole check.
bool ClipMask::IsValidByParts(const GEOSGeometry* shell, const GEOSPreparedGeometry* preparedShell,
                              const GEOSGeometry* polygon) const {
  GEOSContextHandle_t h = geos.Handle();
  // False means not proven, never invalid: the caller then runs the whole check, which also
  // supplies the reason.
  if (shell == nullptr || preparedShell == nullptr || GEOSisValid_r(h, shell) != 1) return false;
  const int holeCount = GEOSGetNumInteriorRings_r(h, polygon);
  std::vector<GEOSGeometry*> holes;
  bool inside = true;
  for (int k = 0; k < holeCount && inside; ++k) {
    const GEOSGeometry* hole = GEOSGetInteriorRingN_r(h, polygon, k);
    // Properly contained means no point in common with the shell's border, so a hole that touches
    // it ends the shortcut.
    inside = hole != nullptr && GEOSPreparedContainsProperly_r(h, preparedShell, hole) == 1;
    // Cloned because `polygon` keeps its own rings, while the box polygon below takes over the
    // ones it is given.
    if (inside) holes.push_back(GEOSGeom_clone_r(h, hole));
  }
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  // On this way out no polygon has taken the clones yet, so they are destroyed here.
  if (!inside || GEOSGeom_getExtent_r(h, shell, &minX, &minY, &maxX, &maxY) != 1) {
    for (GEOSGeometry* hole : holes) GEOSGeom_destroy_r(h, hole);
    return false;
  }
  const Geometry box = Own(geos, GEOSGeom_createRectangle_r(h, minX, minY, maxX, maxY));
  // The exterior ring belongs to `box`, so the new polygon gets a clone of it.
  GEOSGeometry* frame = box == nullptr ? nullptr : GEOSGeom_clone_r(h, GEOSGetExteriorRing_r(h, box.get()));
  const Geometry holesInBox = Own(geos, frame == nullptr ? nullptr
                                                         : GEOSGeom_createPolygon_r(h, frame, holes.data(),
                                                                                    static_cast<unsigned>(holes.size())));
  if (holesInBox == nullptr) {
    for (GEOSGeometry* hole : holes) GEOSGeom_destroy_r(h, hole);
    return false;
  }
  return GEOSisValid_r(h, holesInBox.get()) == 1;
}

void ClipMask::ReadShapes(const std::string& name, std::vector<Geometry>& polygons) const {
  const ShapesHandle shapes(OpenShapes(name.c_str()));
  if (shapes == nullptr) FailAfterShapelib(Message::UnableToOpen, name);
  int count = 0, type = 0;
  SHPGetInfo(shapes.get(), &count, &type, nullptr, nullptr);
  // The type comes from the file's header, so a file of points or lines is turned down before any
  // shape is read.
  if (!IsPolygonType(type)) Fail(Message::MaskNotPolygons, name);
  InvalidPolygons invalid;
  for (int index = 0; index < count; ++index) {
    const OwnedShape shape(SHPReadObject(shapes.get(), index));
    if (shape == nullptr) FailAfterShapelib(Message::UnreadableMaskShape, index);
    // A polygon file may hold null shapes; these and shapes without vertices add nothing to the
    // mask and are no error.
    if (shape->nSHPType == SHPT_NULL || shape->nVertices == 0) continue;
    ReadShape(*shape, index, polygons, invalid);
  }
  // Asked after the last shape, so that a single run names every invalid polygon and not just the
  // first.
  invalid.Check();
}

MaskLayer& ClipMask::GdalLayer(const std::string& name, const std::string& layerName) {
  // Opened at the first call and kept, so the names passed later have no effect.
  if (gdalLayer == nullptr) gdalLayer = Gdal().maskLayer(name, layerName);
  return *gdalLayer;
}

MaskSystemAnswer ClipMask::CompareSystem(const PointSource& source, const std::string& inputName,
                                         const std::string& name, const std::string& layerName) {
  if (IsShapefileName(inputName) && IsShapefileName(name)) {
    const std::optional<std::string> inputText = source.Sidecar(".prj");
    const std::optional<std::string> maskText = ReadSidecar(name, ".prj");
    // Equal texts, or one that is absent, settle the matter without the GDAL layer. Texts that
    // differ can still describe the same system, so they go on to the layer's comparison.
    if (!inputText || !maskText || *inputText == *maskText) return MaskSystemAnswer{};
  }
  MaskSystemAnswer answer = GdalLayer(name, layerName).CompareSystem(source);
  // An unknown relation is reported and the answer still returned; a missing transformation ends
  // the run.
  if (answer.relation == MaskSystemRelation::Unknown) Report(Message::MaskInOtherSystem, name);
  if (answer.relation == MaskSystemRelation::NoTransformation) Fail(Message::NoMaskTransformation, answer.systems);
  return answer;
}

void ClipMask::Read(const std::string& name, const std::string& layerName, const PointSource* into) {
  std::vector<Geometry> owned;
  if (IsShapefileName(name)) {
    ReadShapes(name, owned);
  } else {
    GdalLayer(name, layerName).ReadPolygons(geos, owned);
  }
  // Done before the union, so that the mask, its bounds and the grid all come from the transformed
  // polygons. A mask read through shapelib needs the GDAL layer here as well.
  if (into != nullptr) GdalLayer(name, layerName).Transform(*into, geos, owned);
  GEOSContextHandle_t h = geos.Handle();
  std::vector<GEOSGeometry*> polygons;
  // The collection takes over its members, so they are released from their owners first.
  for (Geometry& polygon : owned) polygons.push_back(polygon.release());
  Geometry all = Own(geos, GEOSGeom_createCollection_r(h, GEOS_MULTIPOLYGON, polygons.data(),
                                                       static_cast<unsigned>(polygons.size())));
  if (all == nullptr) {
    for (GEOSGeometry* polygon : polygons) GEOSGeom_destroy_r(h, polygon);
  }
  // Polygons of different shapes may overlap or share sides; the union dissolves that, so no area
  // counts twice.
  mask = Own(geos, all ? GEOSUnaryUnion_r(h, all.get()) : nullptr);
  double area = 0;
  // Written as a negation so that a NaN fails too. A positive area also means that the bounds have
  // width and height, by which Locate and MaskNear divide.
  if (mask == nullptr || GEOSArea_r(h, mask.get(), &area) != 1 || !(area > 0)) Fail(Message::EmptyMask, name);
  GEOSGeom_getExtent_r(h, mask.get(), &minX, &minY, &maxX, &maxY);
  prepared = PreparedGeometry(GEOSPrepare_r(h, mask.get()), DestroyPrepared{h});
  BuildGrid();
}

void ClipMask::BuildGrid() {
  GEOSContextHandle_t h = geos.Handle();
  // Crossing is the cautious start: it stays wherever neither test below answers with a clear 1,
  // and it costs an exact cut rather than a wrong answer.
  grid.assign(static_cast<size_t>(GridSide) * GridSide, Place::Crossing);
  const double width = (maxX - minX) / GridSide, height = (maxY - minY) / GridSide;
  for (int row = 0; row < GridSide; ++row) {
    for (int column = 0; column < GridSide; ++column) {
      const Geometry square = Own(geos, GEOSGeom_createRectangle_r(h, minX + column * width, minY + row * height,
                                                                   minX + (column + 1) * width, minY + (row + 1) * height));
      Place& place = grid[static_cast<size_t>(row) * GridSide + static_cast<size_t>(column)];
      // A square that only touches the mask's border is not properly inside and stays Crossing.
      if (GEOSPreparedContainsProperly_r(h, prepared.get(), square.get()) == 1) {
        place = Place::Inside;
      } else if (GEOSPreparedDisjoint_r(h, prepared.get(), square.get()) == 1) {
        place = Place::Outside;
      }
    }
  }
}

// Inside and Outside are definite, while Crossing means only that the grid cannot tell: a box that
// misses the mask but shares a square with its border gets it too.
ClipMask::Place ClipMask::Locate(double boxMinX, double boxMinY, double boxMaxX, double boxMaxY) const {
  if (boxMaxX < minX || boxMinX > maxX || boxMaxY < minY || boxMinY > maxY) return Place::Outside;
  const double width = (maxX - minX) / GridSide, height = (maxY - minY) / GridSide;
  // With minX 0 and squares 10 wide, x 25 falls in column 2. An x at maxX comes out one past the
  // last column, so the clamp puts it in the last.
  const auto column = [&](double x) { return std::clamp(static_cast<int>(std::floor((x - minX) / width)), 0, GridSide - 1); };
  const auto row = [&](double y) { return std::clamp(static_cast<int>(std::floor((y - minY) / height)), 0, GridSide - 1); };
  // A box reaching past the mask's bounds is partly outside every square there.
  const bool beyond = boxMinX < minX || boxMaxX > maxX || boxMinY < minY || boxMaxY > maxY;
  const Place first = grid[static_cast<size_t>(row(boxMinY)) * GridSide + static_cast<size_t>(column(boxMinX))];
  // Outside may stand for a box that reaches beyond, since there is no mask past its bounds
  // either; Inside may not.
  if (first == Place::Crossing || (beyond && first == Place::Inside)) return Place::Crossing;
  // The box has one answer only if all the squares under it agree with the first.
  for (int r = row(boxMinY); r <= row(boxMaxY); ++r) {
    for (int c = column(boxMinX); c <= column(boxMaxX); ++c) {
      if (grid[static_cast<size_t>(r) * GridSide + static_cast<size_t>(c)] != first) return Place::Crossing;
    }
  }
  return first;
}

// The part stays owned by `squareParts`, which is filled to its full size once, so the pointer
// remains good while later parts are made. Null marks a square not cut yet, as PartIn fails rather
// than return null.
const GEOSGeometry* ClipMask::SquarePart(int column, int row) {
  GEOSContextHandle_t h = geos.Handle();
  if (squareParts.empty()) {
    squareParts.reserve(grid.size());
    for (size_t k = 0; k < grid.size(); ++k) squareParts.emplace_back(nullptr, DestroyGeometry{h});
  }
  Geometry& part = squareParts[static_cast<size_t>(row) * GridSide + static_cast<size_t>(column)];
  if (part == nullptr) {
    const double width = (maxX - minX) / GridSide, height = (maxY - minY) / GridSide;
    // Each side from its own index, so neighbouring squares share it bit for bit.
    part = PartIn(minX + column * width, minY + row * height, minX + (column + 1) * width,
                  minY + (row + 1) * height);
  }
  return part.get();
}

// The exact overlay, not GEOS's quick rectangle clip, whose output may be
// degenerate where the mask runs along the rectangle.
Geometry ClipMask::PartIn(double left, double bottom, double right, double top) const {
  GEOSContextHandle_t h = geos.Handle();
  const Geometry box = Own(geos, GEOSGeom_createRectangle_r(h, left, bottom, right, top));
  Geometry part = Own(geos, box ? GEOSIntersection_r(h, mask.get(), box.get()) : nullptr);
  if (part == nullptr) Fail(Message::CantCut);
  return part;
}

// The result matches the mask within the box only, and may reach past it or stop at its edge, so
// it suits overlays with something inside that box. It belongs to `squareParts` or `boxPart`; a
// later call may replace `boxPart`, so use it before asking again.
const GEOSGeometry* ClipMask::MaskNear(double boxMinX, double boxMinY, double boxMaxX, double boxMaxY) {
  GEOSContextHandle_t h = geos.Handle();
  const double width = (maxX - minX) / GridSide, height = (maxY - minY) / GridSide;
  // Clamping loses nothing, as the mask has no points beyond its bounds.
  const auto column = [&](double x) { return std::clamp(static_cast<int>(std::floor((x - minX) / width)), 0, GridSide - 1); };
  const auto row = [&](double y) { return std::clamp(static_cast<int>(std::floor((y - minY) / height)), 0, GridSide - 1); };
  const int firstColumn = column(boxMinX), lastColumn = column(boxMaxX);
  const int firstRow = row(boxMinY), lastRow = row(boxMaxY);
  if (firstColumn == lastColumn && firstRow == lastRow) return SquarePart(firstColumn, firstRow);
  // A box over a few squares takes their parts together; over many, the mask's
  // part in the box itself is cheaper.
  if ((lastColumn - firstColumn + 1) * (lastRow - firstRow + 1) > 16) {
    boxPart = PartIn(boxMinX, boxMinY, boxMaxX, boxMaxY);
    return boxPart.get();
  }
  std::vector<GEOSGeometry*> parts;
  for (int r = firstRow; r <= lastRow; ++r) {
    // Clones, because the collection takes over its members while the kept parts serve later
    // boxes.
    for (int c = firstColumn; c <= lastColumn; ++c) parts.push_back(GEOSGeom_clone_r(h, SquarePart(c, r)));
  }
  const Geometry together = Own(geos, GEOSGeom_createCollection_r(h, GEOS_GEOMETRYCOLLECTION, parts.data(),
                                                                  static_cast<unsigned>(parts.size())));
  // The union removes the sides that neighbouring squares share, which would otherwise split a cut
  // along the grid.
  boxPart = Own(geos, together ? GEOSUnaryUnion_r(h, together.get()) : nullptr);
  if (boxPart == nullptr) Fail(Message::CantCut);
  return boxPart.get();
}

void ClipMask::CutSegment(const double xs[2], const double ys[2], std::vector<std::array<double, 4>>& pieces) {
  pieces.clear();
  GEOSContextHandle_t h = geos.Handle();
  GEOSCoordSequence* sequence = GEOSCoordSeq_copyFromArrays_r(h, xs, ys, nullptr, nullptr, 2);
  const Geometry line = Own(geos, sequence != nullptr ? GEOSGeom_createLineString_r(h, sequence) : nullptr);
  if (line == nullptr) Fail(Message::CantCut);
  // A segment wholly inside is returned with its own coordinates, without an overlay.
  if (GEOSPreparedContainsProperly_r(h, prepared.get(), line.get()) == 1) {
    pieces.push_back({xs[0], ys[0], xs[1], ys[1]});
    return;
  }
  if (GEOSPreparedIntersects_r(h, prepared.get(), line.get()) != 1) return;
  const GEOSGeometry* near = MaskNear(std::min(xs[0], xs[1]), std::min(ys[0], ys[1]), std::max(xs[0], xs[1]),
                                      std::max(ys[0], ys[1]));
  const Geometry inside = Own(geos, GEOSIntersection_r(h, line.get(), near));
  if (inside == nullptr) Fail(Message::CantCut);
  // A single geometry counts as one here, so a line and a collection take the same path. Points,
  // left where the segment only touches the mask, are skipped.
  for (int k = 0; k < GEOSGetNumGeometries_r(h, inside.get()); ++k) {
    const GEOSGeometry* piece = GEOSGetGeometryN_r(h, inside.get(), k);
    if (GEOSGeomTypeId_r(h, piece) != GEOS_LINESTRING) continue;
    const GEOSCoordSequence* points = GEOSGeom_getCoordSeq_r(h, piece);
    unsigned size = 0;
    GEOSCoordSeq_getSize_r(h, points, &size);
    if (size < 2) continue;
    std::array<double, 4> ends;
    // A piece of a straight segment is straight, so its first and last points describe it even if
    // the overlay left others between.
    GEOSCoordSeq_getXY_r(h, points, 0, &ends[0], &ends[1]);
    GEOSCoordSeq_getXY_r(h, points, size - 1, &ends[2], &ends[3]);
    if (ends[0] == ends[2] && ends[1] == ends[3]) continue;
    // A piece along the border has its middle on it, not inside.
    const Geometry middle = Own(geos, GEOSGeom_createPointFromXY_r(h, (ends[0] + ends[2]) / 2, (ends[1] + ends[3]) / 2));
    if (GEOSPreparedContainsProperly_r(h, prepared.get(), middle.get()) != 1) continue;
    pieces.push_back(ends);
  }
}

bool ClipMask::CutPolygon(const std::vector<double>& xs, const std::vector<double>& ys, PolygonParts& parts) {
  // WalkCells moves `parts` away and passes the same object in again, so each member is set anew.
  // When false is returned they stay empty, with area 0.
  parts.partStarts.clear();
  parts.xs.clear();
  parts.ys.clear();
  parts.area = 0;
  GEOSContextHandle_t h = geos.Handle();
  Geometry shell = Ring(xs.data(), ys.data(), static_cast<int>(xs.size()));
  const Geometry cell = Own(geos, shell ? GEOSGeom_createPolygon_r(h, shell.release(), nullptr, 0) : nullptr);
  if (cell == nullptr) Fail(Message::CantCut);
  // Needed even after Locate has said Crossing, as the grid is coarser than the mask; it also
  // spares the overlay.
  if (GEOSPreparedDisjoint_r(h, prepared.get(), cell.get()) == 1) return false;
  const auto [boxMinX, boxMaxX] = std::minmax_element(xs.begin(), xs.end());
  const auto [boxMinY, boxMaxY] = std::minmax_element(ys.begin(), ys.end());
  Geometry inside = Own(geos, GEOSIntersection_r(h, cell.get(), MaskNear(*boxMinX, *boxMinY, *boxMaxX, *boxMaxY)));
  if (inside == nullptr) Fail(Message::CantCut);
  // The rings are written as they stand, and a reader tells outer rings from holes by their turn,
  // as ReadShape does.
  GEOSNormalize_r(h, inside.get());  // shells clockwise, holes counter-clockwise
  const auto addRing = [&](const GEOSGeometry* ring) {
    const GEOSCoordSequence* points = GEOSGeom_getCoordSeq_r(h, ring);
    unsigned size = 0;
    GEOSCoordSeq_getSize_r(h, points, &size);
    // Taken before the ring's own points are added: two rings of 5 points start at 0 and 5.
    parts.partStarts.push_back(static_cast<int>(parts.xs.size()));
    for (unsigned k = 0; k < size; ++k) {
      double x, y;
      GEOSCoordSeq_getXY_r(h, points, k, &x, &y);
      parts.xs.push_back(x);
      parts.ys.push_back(y);
    }
  };
  for (int k = 0; k < GEOSGetNumGeometries_r(h, inside.get()); ++k) {
    const GEOSGeometry* polygon = GEOSGetGeometryN_r(h, inside.get(), k);
    // Where cell and mask merely touch, the overlay can leave points or lines, which have no place
    // in a polygon shape.
    if (GEOSGeomTypeId_r(h, polygon) != GEOS_POLYGON || GEOSisEmpty_r(h, polygon) == 1) continue;
    double area = 0;
    // The holes are already taken off: a 10 by 10 square with a 2 by 2 hole adds 96.
    GEOSArea_r(h, polygon, &area);
    if (!(area > 0)) continue;
    parts.area += area;
    // Each outer ring is followed directly by its own holes.
    addRing(GEOSGetExteriorRing_r(h, polygon));
    for (int hole = 0; hole < GEOSGetNumInteriorRings_r(h, polygon); ++hole) addRing(GEOSGetInteriorRingN_r(h, polygon, hole));
  }
  return parts.area > 0;
}
