// TriangleOutput: the output set, and one shape and record per triangle.
#include "TriangleOutput.h"

#include <new>

#include "DelaunayWalk.h"
#include "Messages.h"
#include "ShapeFileHooks.h"
#include "TableFields.h"

namespace {

// Ten digits hold the largest int32_t, 2147483647.
constexpr int WholeWidth = 10;
// As GDAL writes a double, and as the cells' AREA is.
constexpr int RealWidth = 24;
constexpr int RealDecimals = 15;

}  // namespace

void TriangleOutput::Open(const PointSource& source, const PointSet& points, bool masked) {
  (void)points;
  (void)masked;
  output.Prepare(source, options.inputName, options.clipName, options.outputName, SHPT_POLYGON, {".prj"});
  DBFHandle table = output.Table();
  // Write lays each record out by hand, so the order and widths of these fields must match its
  // offsets: the points at 1, 11 and 21, the area at 31.
  if (DBFAddField(table, "POINTA", FTInteger, WholeWidth, 0) < 0 ||
      DBFAddField(table, "POINTB", FTInteger, WholeWidth, 0) < 0 ||
      DBFAddField(table, "POINTC", FTInteger, WholeWidth, 0) < 0 ||
      DBFAddField(table, "AREA", FTDouble, RealWidth, RealDecimals) < 0) {
    Fail(Message::CantAddField);
  }
}

// Takes the sink's triangles, so the sweep must have run. One SHPObject on the stack serves every
// whole triangle, only its coordinates and extents changing; a cut triangle gets an object of its
// own.
void TriangleOutput::Write(const PointSet& points, ClipMask* mask) {
  const TriangleList& triangles = diagram.Triangles();
  SHPObject polygon{};
  int partStart[1] = {0};
  int partType[1] = {SHPP_RING};
  // SHPComputeExtents reads Z and M for every vertex, even for a plain polygon, so both need four
  // values.
  double zeros[4] = {0, 0, 0, 0};
  polygon.nSHPType = SHPT_POLYGON;
  polygon.nShapeId = -1;
  polygon.nParts = 1;
  polygon.panPartStart = partStart;
  polygon.panPartType = partType;
  polygon.nVertices = 4;
  polygon.padfZ = zeros;
  polygon.padfM = zeros;
  char record[1 + 3 * WholeWidth + RealWidth];
  record[0] = ' ';  // not deleted
  const auto writeTriangle = [&](const TriangleValues& triangle, const TriangleShape& shape) {
    SHPObject* cut = nullptr;
    if (shape.cut != nullptr) {
      const PolygonParts& parts = *shape.cut;
      // shapelib copies the arrays, takes the null part types as rings and computes the extents
      // itself, so `parts` can be reused for the next triangle.
      cut = SHPCreateObject(SHPT_POLYGON, -1, static_cast<int>(parts.partStarts.size()), parts.partStarts.data(),
                            nullptr, static_cast<int>(parts.xs.size()), parts.xs.data(), parts.ys.data(), nullptr,
                            nullptr);
      if (cut == nullptr) throw std::bad_alloc();
    } else {
      // shapelib reads the vertices only, through its one kind of pointer.
      polygon.padfX = const_cast<double*>(shape.xs);
      polygon.padfY = const_cast<double*>(shape.ys);
      // The object still holds the previous triangle's bounds, and SHPWriteObject writes the
      // bounds it is given.
      SHPComputeExtents(&polygon);
    }
    ForgetEarlierFailures();
    // Shape number -1 appends; the result is the new shape's number, or negative on failure.
    const bool written = SHPWriteObject(output.Shapes(), -1, cut != nullptr ? cut : &polygon) >= 0;
    // Released before the result is acted on, so a failure does not leak it. It is null for a
    // whole triangle, which shapelib accepts; `polygon` must never be passed here, as its arrays
    // are on the stack.
    SHPDestroyObject(cut);
    if (!written) FailAfterShapelib(Message::CantWriteShape);
    // The record whole, its fields as shapelib writes them, a large area included.
    char* field = record + 1;
    for (int k = 0; k < 3; ++k) PutWholeNumber(field + k * WholeWidth, WholeWidth, triangle.records[k]);
    PutRealNumber(field + 3 * WholeWidth, RealWidth, RealDecimals, triangle.area);
    // The walk raises the index only after a triangle is written, so it equals the number of the
    // shape just appended, and triangles outside the mask leave no gap.
    if (!DBFWriteTuple(output.Table(), triangle.index, record)) Fail(Message::CantWriteRecord);
  };
  WalkTriangles(triangles, points, mask, options.debugMode, writeTriangle);
  // Comes last, once every shape and record has been written.
  output.Complete();
}
