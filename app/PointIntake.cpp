// PointIntake: open and check the input, collect its points, margins and clip
// rectangle.
#include "PointIntake.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "Console.h"
#include "Messages.h"
#include "RecordIndex.h"
#include "ShapeFileHooks.h"

namespace {

// The margin factor is a float constant, as the margin always was: the float
// nearest to 0.01 is a little below it, and margins are defined with it.
constexpr float MarginFactor = 0.01f;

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

// The input is read in shapelib's fast mode: the object a read returns belongs
// to the handle, which hands out one at a time. SHPDestroyObject gives it back,
// and until it has, the next read fails.
struct GiveBack {
  void operator()(SHPObject* shape) const { SHPDestroyObject(shape); }
};
using ReadShape = std::unique_ptr<SHPObject, GiveBack>;

// The usable points as read, in input units, before the frame is known.
struct ReadPointList {
  std::vector<double> xs;
  std::vector<double> ys;
  std::vector<int32_t> records;
};

// Reads record `index`, keeping a Point's coordinates as read; false ends the run.
bool TakeRecord(SHPHandle input, bool debugMode, const RecordIndex& index, int record,
                ReadPointList& read) {
  ForgetEarlierFailures();
  const ReadShape shape(index.IsSound(record) ? SHPReadObject(input, record) : nullptr);
  if (shape == nullptr) {
    ThrowIfOutOfMemory();
    // A damaged record: a diagram that silently lacks a point is worse than none.
    Report(Message::UnreadableShape, record);
    return false;
  }
  if (debugMode) DumpShape(record, *shape);
  if (shape->nSHPType != SHPT_POINT) {
    Report(Message::SkippedNoPoint, record);
    return true;
  }
  if (shape->nVertices > 1) {
    Report(Message::SeveralVertices);
    return false;
  }
  const double x = shape->padfX[0];
  const double y = shape->padfY[0];
  if (debugMode) {
    DebugPrint("\tCoordinates: X = %12.3f, Y = %12.f, Z = %12.3f, M = %12.3f\n", x, y,
               shape->padfZ[0], shape->padfM[0]);
  }
  if (!std::isfinite(x) || !std::isfinite(y)) {
    Report(Message::SkippedInvalidCoordinates, record);
    return true;
  }
  read.xs.push_back(x);
  read.ys.push_back(y);
  read.records.push_back(record);
  return true;
}

// The frame of the points themselves: a header that does not fit them (stale,
// or a whole zone around one town) would leave them at coordinates where floats
// no longer tell them apart. Without points the header's bounds serve.
LocalFrame FrameOfPoints(const std::vector<double>& xs, const std::vector<double>& ys,
                         const double minBound[4], const double maxBound[4]) {
  if (xs.empty()) return LocalFrame::ForBounds(minBound[0], minBound[1], maxBound[0], maxBound[1]);
  const auto [minX, maxX] = std::minmax_element(xs.begin(), xs.end());
  const auto [minY, maxY] = std::minmax_element(ys.begin(), ys.end());
  return LocalFrame::ForBounds(*minX, *minY, *maxX, *maxY);
}

bool AreUsableBounds(const double minBound[4], const double maxBound[4]) {
  return std::isfinite(minBound[0]) && std::isfinite(minBound[1]) &&
         std::isfinite(maxBound[0]) && std::isfinite(maxBound[1]) &&
         std::isfinite(maxBound[0] - minBound[0]) && std::isfinite(maxBound[1] - minBound[1]);
}

// Finite in the frame, and finite again once mapped back: a side near the
// largest double that rounds up in the frame would come back infinite, and so
// would the edges written along it.
bool IsUsableClip(const ClipRect& clip, const LocalFrame& frame) {
  return std::isfinite(frame.FromFrameX(clip.minX)) && std::isfinite(frame.FromFrameX(clip.maxX)) &&
         std::isfinite(frame.FromFrameY(clip.minY)) && std::isfinite(frame.FromFrameY(clip.maxY));
}

}  // namespace

bool ReadPoints(const Options& options, PointSet& points) {
  const ShapesHandle input(OpenShapes(options.inputName.c_str()));
  if (input == nullptr) {
    ThrowIfOutOfMemory();
    Report(Message::UnableToOpen, options.inputName);
    return false;
  }
  // Reading each point into the handle's own object allocates nothing per point.
  SHPSetFastModeReadObject(input.get(), 1);
  int entityCount = 0;
  int shapeType = 0;
  double minBound[4];
  double maxBound[4];
  SHPGetInfo(input.get(), &entityCount, &shapeType, minBound, maxBound);
  if (shapeType != SHPT_POINT) {
    Report(Message::OnlyPoints);
    return false;
  }
  if (options.debugMode) DumpHeader(entityCount, shapeType, minBound, maxBound);
  if (!AreUsableBounds(minBound, maxBound)) {
    Report(Message::InvalidBounds);
    return false;
  }

  const RecordIndex index(input.get());
  ReadPointList read;
  read.xs.reserve(static_cast<size_t>(entityCount));
  read.ys.reserve(static_cast<size_t>(entityCount));
  read.records.reserve(static_cast<size_t>(entityCount));
  for (int record = 0; record < entityCount; ++record) {
    if (!TakeRecord(input.get(), options.debugMode, index, record, read)) return false;
  }
  points.frame = FrameOfPoints(read.xs, read.ys, minBound, maxBound);
  points.xs.resize(read.xs.size());
  points.ys.resize(read.ys.size());
  for (size_t i = 0; i < read.xs.size(); ++i) {
    points.xs[i] = points.frame.ToFrameX(read.xs[i]);
    points.ys[i] = points.frame.ToFrameY(read.ys[i]);
  }
  points.records = std::move(read.records);
  points.recordCount = entityCount;

  const double marginShare = options.marginPercent * static_cast<double>(MarginFactor);
  const float marginX = static_cast<float>((maxBound[0] - minBound[0]) * marginShare);
  const float marginY = static_cast<float>((maxBound[1] - minBound[1]) * marginShare);
  if (options.debugMode) {
    OutputLine("Margin X: ", marginX);
    OutputLine("Margin Y: ", marginY);
  }

  // Each side in double from the header bound and the float margin, then into the
  // frame and rounded once.
  return UseClipRectangle(points, minBound[0] - marginX, minBound[1] - marginY, maxBound[0] + marginX,
                          maxBound[1] + marginY);
}

bool UseClipRectangle(PointSet& points, double minX, double minY, double maxX, double maxY) {
  points.clip.minX = points.frame.ToFrameX(minX);
  points.clip.maxX = points.frame.ToFrameX(maxX);
  points.clip.minY = points.frame.ToFrameY(minY);
  points.clip.maxY = points.frame.ToFrameY(maxY);
  if (!IsUsableClip(points.clip, points.frame)) {
    Report(Message::InvalidBounds);
    return false;
  }
  return true;
}
