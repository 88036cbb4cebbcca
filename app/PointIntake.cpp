// PointIntake: open and check the input, collect its points, margins and clip
// rectangle.
#include "PointIntake.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "Console.h"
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

// Reads record `index`, keeping a Point's coordinates as read; false ends the run.
bool TakeRecord(RunValues& run, const RecordIndex& records, int index, std::vector<double>& xs,
                std::vector<double>& ys) {
  ForgetEarlierFailures();
  const ReadShape shape(records.IsSound(index) ? SHPReadObject(run.inputShapes, index) : nullptr);
  if (shape == nullptr) {
    ThrowIfOutOfMemory();
    // A damaged record: a diagram that silently lacks a point is worse than none.
    ErrorLine("Unable to read shape ", index, "!");
    return false;
  }
  if (run.debugMode) DumpShape(index, *shape);
  if (shape->nSHPType != SHPT_POINT) {
    ErrorLine("Skipping Node No. ", index, " (no Point!).");
    return true;
  }
  if (shape->nVertices > 1) {
    ErrorLine("Something's ain't right! Points don't have more than one vertice!");
    return false;
  }
  const double x = shape->padfX[0];
  const double y = shape->padfY[0];
  if (run.debugMode) {
    DebugPrint("\tCoordinates: X = %12.3f, Y = %12.f, Z = %12.3f, M = %12.3f\n", x, y,
               shape->padfZ[0], shape->padfM[0]);
  }
  if (!std::isfinite(x) || !std::isfinite(y)) {
    ErrorLine("Skipping Node No. ", index, " (invalid coordinates!).");
    return true;
  }
  xs.push_back(x);
  ys.push_back(y);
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

bool ReadPoints(RunValues& run) {
  run.inputShapes = OpenShapes(run.inputName.c_str());
  if (run.inputShapes == nullptr) {
    ThrowIfOutOfMemory();
    ErrorLine("Unable to open: ", run.inputName);
    return false;
  }
  // Reading each point into the handle's own object allocates nothing per point.
  SHPSetFastModeReadObject(run.inputShapes, 1);
  int entityCount = 0;
  int shapeType = 0;
  double minBound[4];
  double maxBound[4];
  SHPGetInfo(run.inputShapes, &entityCount, &shapeType, minBound, maxBound);
  if (shapeType != SHPT_POINT) {
    ErrorLine("Only Point Shapes are supported!");
    return false;
  }

  run.pointXs = new (std::nothrow) float[entityCount];
  run.pointYs = new (std::nothrow) float[entityCount];
  if (run.pointXs == nullptr || run.pointYs == nullptr) {
    ErrorLine("Fatal error! Out of memory!");
    return false;
  }

  if (run.debugMode) DumpHeader(entityCount, shapeType, minBound, maxBound);
  if (!AreUsableBounds(minBound, maxBound)) {
    ErrorLine("Invalid bounds in input file!");
    return false;
  }

  const RecordIndex records(run.inputShapes);
  std::vector<double> xs, ys;
  xs.reserve(static_cast<size_t>(entityCount));
  ys.reserve(static_cast<size_t>(entityCount));
  for (int i = 0; i < entityCount; ++i) {
    if (!TakeRecord(run, records, i, xs, ys)) return false;
  }
  run.frame = FrameOfPoints(xs, ys, minBound, maxBound);
  for (size_t i = 0; i < xs.size(); ++i) {
    run.pointXs[i] = run.frame.ToFrameX(xs[i]);
    run.pointYs[i] = run.frame.ToFrameY(ys[i]);
  }
  run.pointCount = static_cast<int32_t>(xs.size());

  const double marginShare = run.marginPercent * static_cast<double>(MarginFactor);
  run.marginX = static_cast<float>((maxBound[0] - minBound[0]) * marginShare);
  run.marginY = static_cast<float>((maxBound[1] - minBound[1]) * marginShare);
  if (run.debugMode) {
    OutputLine("Margin X: ", run.marginX);
    OutputLine("Margin Y: ", run.marginY);
  }

  // Each side in double from the header bound and the float margin, then into the
  // frame and rounded once.
  run.clip.minX = run.frame.ToFrameX(minBound[0] - run.marginX);
  run.clip.maxX = run.frame.ToFrameX(maxBound[0] + run.marginX);
  run.clip.minY = run.frame.ToFrameY(minBound[1] - run.marginY);
  run.clip.maxY = run.frame.ToFrameY(maxBound[1] + run.marginY);
  if (!IsUsableClip(run.clip, run.frame)) {
    ErrorLine("Invalid bounds in input file!");
    return false;
  }
  return true;
}
