// CellOutput: the output set, and one shape and record per cell.
#include "CellOutput.h"

#include <new>

#include "CellWalk.h"
#include "Messages.h"
#include "ShapeFileHooks.h"

// Writes each cell that WalkCells hands on as one polygon shape and one table record. Open must
// come before Write: it reads the input's table first, because the output set takes its code page
// from there, and then adds the fields. An uncut cell goes through a single shape object, set up
// once here and refilled per cell; a cut one gets a shape made and destroyed for it.
CellOutput::CellOutput(const Options& options) : options(options) {
  polygon.nSHPType = SHPT_POLYGON;
  polygon.nShapeId = -1;
  polygon.nParts = 1;
  polygon.panPartStart = partStart;
  polygon.panPartType = partType;
}

void CellOutput::Open(const PointSource& source, const PointSet& points, bool) {
  table.OpenInput(source, options.inputName, points.recordCount);
  output.Prepare(source, options.inputName, options.clipName, options.outputName, SHPT_POLYGON, {".prj", ".cpg"},
                 table.CodePage());
  if (!table.AddFields(output.Table())) Fail(Message::CantAddField);
}

void CellOutput::WriteShape(const std::vector<double>& xs, const std::vector<double>& ys) {
  polygon.nVertices = static_cast<int>(xs.size());
  ringZs.assign(xs.size(), 0.0);
  ringMs.assign(xs.size(), 0.0);
  // shapelib reads the vertices only, through its one kind of pointer.
  polygon.padfX = const_cast<double*>(xs.data());
  polygon.padfY = const_cast<double*>(ys.data());
  polygon.padfZ = ringZs.data();
  polygon.padfM = ringMs.data();
  SHPComputeExtents(&polygon);
  ForgetEarlierFailures();
  if (SHPWriteObject(output.Shapes(), -1, &polygon) < 0) FailAfterShapelib(Message::CantWriteShape);
}

// A cut cell's polygons, rings as the format wants them, through shapelib's own object.
void CellOutput::WriteParts(const PolygonParts& parts) {
  SHPObject* shape = SHPCreateObject(SHPT_POLYGON, -1, static_cast<int>(parts.partStarts.size()),
                                     parts.partStarts.data(), nullptr, static_cast<int>(parts.xs.size()),
                                     parts.xs.data(), parts.ys.data(), nullptr, nullptr);
  if (shape == nullptr) throw std::bad_alloc();
  ForgetEarlierFailures();
  const bool written = SHPWriteObject(output.Shapes(), -1, shape) >= 0;
  // The result is kept in `written` so that the shape is freed on both paths, before a failure is
  // raised.
  SHPDestroyObject(shape);
  if (!written) FailAfterShapelib(Message::CantWriteShape);
}

void CellOutput::Write(const PointSet& points, ClipMask* mask) {
  const auto writeCell = [&](const CellValues& cell, const CellShape& shape) {
    if (shape.cut != nullptr) {
      WriteParts(*shape.cut);
    } else {
      WriteShape(shape.xs, shape.ys);
    }
    // WalkCells numbers the written cells from 0 and the -1 above appends each shape, so shape and
    // record numbers agree.
    table.WriteRecord(output.Table(), cell.index, cell.record, cell.points, cell.area, cell.weight);
  };
  WalkCells(diagram, points, mask, options.debugMode, writeCell, rings);
  output.Complete();
}
