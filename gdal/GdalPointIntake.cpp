// GdalPointIntake: the point layer found, read feature by feature.
#include "GdalPointIntake.h"

#include <cpl_error.h>

#include <algorithm>
#include <cstdint>

#include "Console.h"
#include "DatasetFiles.h"
#include "Messages.h"
#include "PointPlacement.h"
#include "RunProgress.h"

namespace {

bool IsPointType(OGRwkbGeometryType type) { return wkbFlatten(type) == wkbPoint; }

// Keeps feature `index`'s point; other geometries are skipped in a point layer
// and noted in one of undeclared type, which must not mix them with points.
void TakeFeature(OGRFeatureH feature, int32_t index, bool declaredPoints, bool debugMode,
                 ReadPointList& read, bool& otherGeometry) {
  OGRGeometryH geometry = OGR_F_GetGeometryRef(feature);
  const bool isPoint = geometry != nullptr && IsPointType(OGR_G_GetGeometryType(geometry)) &&
                       !OGR_G_IsEmpty(geometry);
  if (!isPoint) {
    if (geometry != nullptr && !OGR_G_IsEmpty(geometry) && !declaredPoints) {
      otherGeometry = true;
    } else {
      Report(Message::SkippedNoPoint, index);
    }
    return;
  }
  const double x = OGR_G_GetX(geometry, 0);
  const double y = OGR_G_GetY(geometry, 0);
  if (debugMode) DebugPrint("Feature: %d, X = %12.3f, Y = %12.3f\n", index, x, y);
  KeepPoint(read, x, y, index);
}

// The room taken ahead for the points. The layer's count is the file's claim (a
// GeoPackage's feature_count may say anything); a point takes at least its two
// coordinates' 16 bytes in any binary file, so the files' size bounds what is
// taken, and a text file's points beyond it grow the lists as they arrive.
size_t ReservedPoints(GIntBig expected, GDALDatasetH source) {
  constexpr uint64_t MinPointBytes = 16;
  if (expected <= 0) return 0;
  return static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(expected), DatasetBytes(source) / MinPointBytes));
}

}  // namespace

Dataset OpenSource(const std::string& name) {
  UseGdal();
  Dataset source(GDALOpenEx(name.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
  if (source == nullptr) {
    ThrowIfGdalOutOfMemory();
  } else {
    NoteDatasetFiles(name, source.get());
  }
  return source;
}

OGRLayerH FindPointLayer(GDALDatasetH source) {
  OGRLayerH undeclared = nullptr;
  const int count = GDALDatasetGetLayerCount(source);
  for (int i = 0; i < count; ++i) {
    OGRLayerH layer = GDALDatasetGetLayer(source, i);
    const OGRwkbGeometryType type = OGR_L_GetGeomType(layer);
    if (IsPointType(type)) return layer;
    if (type == wkbUnknown && undeclared == nullptr) undeclared = layer;
  }
  return undeclared;
}

bool ReadGdalPoints(const Options& options, PointSet& points) {
  const Dataset source = OpenSource(options.inputName);
  if (source == nullptr) {
    Report(Message::UnableToOpen, options.inputName);
    return false;
  }
  OGRLayerH layer = FindPointLayer(source.get());
  if (layer == nullptr) {
    Report(Message::NoPointLayer, options.inputName);
    return false;
  }
  const bool declaredPoints = IsPointType(OGR_L_GetGeomType(layer));
  // Known without a pass over the data, or -1; only the progress needs it.
  const GIntBig expected = OGR_L_GetFeatureCount(layer, FALSE);
  if (options.debugMode) {
    DebugPrint("Layer: %s, Type: %s, # of Features: %lld\n", OGR_L_GetName(layer),
               OGRGeometryTypeToName(OGR_L_GetGeomType(layer)), static_cast<long long>(expected));
  }

  ReadPointList read;
  const size_t reserved = ReservedPoints(expected, source.get());
  read.xs.reserve(reserved);
  read.ys.reserve(reserved);
  read.records.reserve(reserved);
  bool otherGeometry = false;
  int32_t index = 0;
  OGR_L_ResetReading(layer);
  CPLErrorReset();
  for (Feature feature(OGR_L_GetNextFeature(layer)); feature != nullptr;
       feature.reset(OGR_L_GetNextFeature(layer)), ++index) {
    TakeFeature(feature.get(), index, declaredPoints, options.debugMode, read, otherGeometry);
    if (expected > 0) ShowProgress(Phase::Reading, static_cast<double>(index + 1) / expected);
  }
  // The end of the layer and a feature that cannot be read both come as null.
  ThrowIfGdalOutOfMemory();
  if (CPLGetLastErrorType() >= CE_Failure) {
    Report(Message::UnreadableShape, index);
    return false;
  }
  if (otherGeometry && !read.xs.empty()) {
    Report(Message::MixedGeometry, options.inputName);
    return false;
  }
  OGREnvelope extent;
  if (read.xs.empty() || OGR_L_GetExtent(layer, &extent, TRUE) != OGRERR_NONE) {
    Report(Message::NoPointLayer, options.inputName);
    return false;
  }
  const double minBound[2] = {extent.MinX, extent.MinY};
  const double maxBound[2] = {extent.MaxX, extent.MaxY};
  if (options.debugMode) {
    DebugPrint("Layer Extent: Min(x) = %12.3f, Min(y) = %12.3f, Max(x) = %12.3f, Max(y) = %12.3f\n",
               minBound[0], minBound[1], maxBound[0], maxBound[1]);
  }
  if (!AreUsableBounds(minBound, maxBound)) {
    Report(Message::InvalidBounds);
    return false;
  }
  points.recordCount = index;
  return SettlePoints(options, read, minBound, maxBound, points);
}
