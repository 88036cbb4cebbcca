// ShapefileSource: open and check the input, collect its points, margins and
// clip rectangle.
#include "ShapefileSource.h"

#include <memory>
#include <optional>
#include <string>

#include "Console.h"
#include "FileSet.h"
#include "Messages.h"
#include "PlainPointRecords.h"
#include "RecordIndex.h"
#include "RunProgress.h"
#include "ShapeFileHooks.h"
#include "SidecarFile.h"
#include "StreamedPoints.h"
#include "TileIndex.h"

namespace {

void DumpHeader(int entityCount, int shapeType, const double minBound[4],
                const double maxBound[4]) {
  DebugPrint("Shapefile Type: %s, # of Shapes: %d\n", SHPTypeName(shapeType), entityCount);
  DebugPrint("File Bounds: Min(x) = %12.3f, Min(y) = %12.3f, Min(z) = %12.3f, Min(M) = %12.3f\n",
             minBound[0], minBound[1], minBound[2], minBound[3]);
  DebugPrint("\tMax(x) = %12.3f, Max(y) = %12.3f, Max(z) = %12.3f, Max(M) = %12.3f\n",
             maxBound[0], maxBound[1], maxBound[2], maxBound[3]);
}

void DumpShape(int index, const SHPObject& shape) {
  DebugPrint("Shape: %d, Type: %s, Vertices: %d, Parts: %d\n", index,
             SHPTypeName(shape.nSHPType), shape.nVertices, shape.nParts);
  DebugPrint("\tBounds:\n");
  DebugPrint("\tMin(x): %12.3f\n", shape.dfXMin);
  DebugPrint("\tMin(y): %12.3f\n", shape.dfYMin);
  DebugPrint("\tMin(z): %12.3f\n", shape.dfZMin);
  DebugPrint("\tMin(M): %12.3f\n", shape.dfMMin);
  DebugPrint("\tMax(x): %12.3f\n", shape.dfXMax);
  DebugPrint("\tMax(y): %12.3f\n", shape.dfYMax);
  DebugPrint("\tMax(z): %12.3f\n", shape.dfZMax);
  DebugPrint("\tMax(M): %12.3f\n", shape.dfMMax);
}

bool IsPointType(int shapeType) {
  return shapeType == SHPT_POINT || shapeType == SHPT_POINTZ || shapeType == SHPT_POINTM;
}

// Each point of a multipoint is a site of its own, under its record's number.
bool IsMultipointType(int shapeType) {
  return shapeType == SHPT_MULTIPOINT || shapeType == SHPT_MULTIPOINTZ || shapeType == SHPT_MULTIPOINTM;
}

// The input is read in shapelib's fast mode: the object a read returns belongs
// to the handle, which hands out one at a time. SHPDestroyObject gives it back,
// and until it has, the next read fails.
struct GiveBack {
  void operator()(SHPObject* shape) const { SHPDestroyObject(shape); }
};
using ReadShape = std::unique_ptr<SHPObject, GiveBack>;

// Reads record `index` through shapelib, keeping a Point's coordinates as read.
void TakeRecord(SHPHandle input, bool debugMode, const RecordIndex& index, int record,
                ReadPointList& read) {
  ForgetEarlierFailures();
  const ReadShape shape(index.IsSound(record) ? SHPReadObject(input, record) : nullptr);
  if (shape == nullptr) {
    // A damaged record: a diagram that silently lacks a point is worse than none.
    FailAfterShapelib(Message::UnreadableShape, record);
  }
  if (debugMode) DumpShape(record, *shape);
  const bool multipoint = IsMultipointType(shape->nSHPType);
  if ((!IsPointType(shape->nSHPType) && !multipoint) || shape->nVertices < 1) {
    Report(Message::SkippedNoPoint, record);
    return;
  }
  if (shape->nVertices > 1 && !multipoint) Fail(Message::SeveralVertices);
  // Z and M are read and dropped: the diagram is planar.
  for (int vertex = 0; vertex < shape->nVertices; ++vertex) {
    const double x = shape->padfX[vertex];
    const double y = shape->padfY[vertex];
    if (debugMode) {
      // shapelib may leave a record without Z or M arrays: 0 is printed then.
      DebugPrint("\tCoordinates: X = %12.3f, Y = %12.f, Z = %12.3f, M = %12.3f\n", x, y,
                 shape->padfZ != nullptr ? shape->padfZ[vertex] : 0.0,
                 shape->padfM != nullptr ? shape->padfM[vertex] : 0.0);
    }
    KeepPoint(read, x, y, record);
  }
}


// Degrees are no distances: the diagram of longitudes and latitudes is not
// that of the places on the ground.
void WarnOfDegrees(const std::string& inputName) {
  const std::optional<std::string> projection = ReadSidecar(inputName, ".prj");
  if (projection && IsGeographicProjectionText(*projection)) Report(Message::GeographicInput, inputName);
}

}  // namespace

void ShapefileSource::Read(PointSet& points) {
  // A tile of a plain point file streams it, or reads its part of the index,
  // so its memory follows the tile.
  if (options.tile.active && (!options.debugMode || !options.tileIndexName.empty())) {
    ReadPointList read;
    read.window = &options.tile;
    const std::optional<StreamedHeader> streamed =
        options.tileIndexName.empty() ? StreamPlainPoints(options.inputName, read)
                                      : ReadTileFromIndex(options.inputName, options.tileIndexName, read);
    if (streamed) {
      points.recordCount = streamed->recordCount;
      WarnOfDegrees(options.inputName);
      double minBound[2] = {streamed->minBound[0], streamed->minBound[1]};
      double maxBound[2] = {streamed->maxBound[0], streamed->maxBound[1]};
      SettlePoints(options, read, minBound, maxBound, points);
      return;
    }
  }
  const ShapesHandle input(OpenShapes(options.inputName.c_str()));
  if (input == nullptr) FailAfterShapelib(Message::UnableToOpen, options.inputName);
  // Reading each point into the handle's own object allocates nothing per point.
  SHPSetFastModeReadObject(input.get(), 1);
  int entityCount = 0;
  int shapeType = 0;
  double minBound[4];
  double maxBound[4];
  SHPGetInfo(input.get(), &entityCount, &shapeType, minBound, maxBound);
  if (!IsPointType(shapeType) && !IsMultipointType(shapeType)) Fail(Message::OnlyPoints);
  if (options.debugMode) DumpHeader(entityCount, shapeType, minBound, maxBound);
  if (!AreUsableBounds(minBound, maxBound)) Fail(Message::InvalidBounds);

  const RecordIndex index(input.get());
  PlainPointRecords plain(input.get());
  ReadPointList read;
  if (options.tile.active) read.window = &options.tile;
  // A tile keeps a part of the points: its memory follows the tile.
  const size_t expected = options.tile.active ? 0 : static_cast<size_t>(entityCount);
  read.xs.reserve(expected);
  read.ys.reserve(expected);
  read.records.reserve(expected);
  for (int record = 0; record < entityCount; ++record) {
    // Debug mode dumps each record as shapelib reads it.
    double x;
    double y;
    if (!options.debugMode && !index.IsMisplaced(record) && plain.Take(record, x, y)) {
      KeepPoint(read, x, y, record);
    } else {
      TakeRecord(input.get(), options.debugMode, index, record, read);
    }
    ShowProgress(Phase::Reading, static_cast<double>(record + 1) / entityCount);
  }
  points.recordCount = entityCount;
  WarnOfDegrees(options.inputName);
  SettlePoints(options, read, minBound, maxBound, points);
}

std::optional<std::string> ShapefileSource::Sidecar(const std::string& extension) const {
  return ReadSidecar(options.inputName, extension);
}

std::optional<std::string> ShapefileSource::TableName() const {
  return FindInEitherCase(LayerStem(options.inputName), ".dbf");
}
