// GdalSource: the point layer found, read feature by feature.
#include "GdalSource.h"

#include <cpl_conv.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Console.h"
#include "DatasetFiles.h"
#include "InputSpatialReference.h"
#include "LayerFeatures.h"
#include "Messages.h"
#include "RunProgress.h"
#include "SourceLayer.h"

namespace {

// Keeps feature `fid`'s point; other geometries are skipped in a point layer
// and noted in one of undeclared type, which must not mix them with points.
void TakeFeature(OGRFeatureH feature, int32_t fid, bool declaredPoints, bool debugMode, ReadPointList& read,
                 bool& otherGeometry) {
  OGRGeometryH geometry = OGR_F_GetGeometryRef(feature);
  const bool isPoint = geometry != nullptr && IsPointType(OGR_G_GetGeometryType(geometry)) &&
                       !OGR_G_IsEmpty(geometry);
  if (!isPoint) {
    if (geometry != nullptr && !OGR_G_IsEmpty(geometry) && !declaredPoints) {
      otherGeometry = true;
    } else {
      Report(Message::SkippedNoPoint, fid);
    }
    return;
  }
  const double x = OGR_G_GetX(geometry, 0);
  const double y = OGR_G_GetY(geometry, 0);
  if (debugMode) DebugPrint("Feature: %d, X = %12.3f, Y = %12.3f\n", fid, x, y);
  KeepPoint(read, x, y, fid);
}

// The points in the order of their FIDs, as a shapefile's are in the order of
// their records: a merged group is named by its first point, which must be its
// lowest FID, and the cells come in FID order. False when two points share one.
bool OrderByFid(ReadPointList& read) {
  const size_t count = read.records.size();
  if (std::is_sorted(read.records.begin(), read.records.end())) {
    return std::adjacent_find(read.records.begin(), read.records.end()) == read.records.end();
  }
  std::vector<size_t> order(count);
  for (size_t k = 0; k < count; ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return read.records[a] < read.records[b]; });
  ReadPointList sorted;
  for (size_t k : order) {
    sorted.xs.push_back(read.xs[k]);
    sorted.ys.push_back(read.ys[k]);
    sorted.records.push_back(read.records[k]);
  }
  read = std::move(sorted);
  return std::adjacent_find(read.records.begin(), read.records.end()) == read.records.end();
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

OGRLayerH FindPointLayer(GDALDatasetH source, const std::string& sourceName, const std::string& layerName,
                         bool report) {
  return FindLayer(source, sourceName, LayerKind::Points, layerName, report);
}

void GdalSource::Read(PointSet& points) {
  source = OpenSource(options.inputName);
  if (source == nullptr) Fail(Message::UnableToOpen, options.inputName);
  layer = FindPointLayer(source.get(), options.inputName, options.inputLayer, true);
  const bool declaredPoints = IsPointType(OGR_L_GetGeomType(layer));
  // Known without a pass over the data, or -1; only the progress needs it.
  const GIntBig expected = OGR_L_GetFeatureCount(layer, FALSE);
  if (options.debugMode) {
    DebugPrint("Layer: %s, Type: %s, # of Features: %lld\n", OGR_L_GetName(layer),
               OGRGeometryTypeToName(OGR_L_GetGeomType(layer)), static_cast<long long>(expected));
  }

  ReadPointList read;
  if (options.tile.active) read.window = &options.tile;
  const size_t reserved = ReservedPoints(expected, source.get());
  read.xs.reserve(reserved);
  read.ys.reserve(reserved);
  read.records.reserve(reserved);
  bool otherGeometry = false;
  int32_t count = 0;
  ReadEachFeature(layer, Message::UnreadableShape, [&](OGRFeatureH feature, GIntBig fid) {
    // The FID fields are 32-bit integers, and a FID names one feature.
    if (fid < 0 || fid > INT32_MAX) Fail(Message::FidsDontFit, options.inputName);
    TakeFeature(feature, static_cast<int32_t>(fid), declaredPoints, options.debugMode, read, otherGeometry);
    ++count;
    if (expected > 0) ShowProgress(Phase::Reading, static_cast<double>(count) / expected);
  });
  if (!OrderByFid(read)) Fail(Message::FidsDontFit, options.inputName);
  if (otherGeometry && !read.xs.empty()) Fail(Message::MixedGeometry, options.inputName);
  OGREnvelope extent;
  if (read.xs.empty() || OGR_L_GetExtent(layer, &extent, TRUE) != OGRERR_NONE) {
    Fail(Message::NoPointLayer, options.inputName);
  }
  const double minBound[2] = {extent.MinX, extent.MinY};
  const double maxBound[2] = {extent.MaxX, extent.MaxY};
  if (options.debugMode) {
    DebugPrint("Layer Extent: Min(x) = %12.3f, Min(y) = %12.3f, Max(x) = %12.3f, Max(y) = %12.3f\n",
               minBound[0], minBound[1], maxBound[0], maxBound[1]);
  }
  if (!AreUsableBounds(minBound, maxBound)) Fail(Message::InvalidBounds);
  // Degrees are no distances: the diagram of longitudes and latitudes is not
  // that of the places on the ground.
  const SpatialReference system = LayerSystem(layer);
  if (system != nullptr && OSRIsGeographic(system.get())) Report(Message::GeographicInput, options.inputName);
  points.recordCount = count;
  SettlePoints(options, read, minBound, maxBound, points);
}

std::optional<std::string> GdalSource::Sidecar(const std::string& extension) const {
  if (extension != ".prj" || layer == nullptr) return std::nullopt;
  const SpatialReference reference = LayerSystem(layer);
  if (reference == nullptr) return std::nullopt;
  std::optional<std::string> text;
  char* exported = nullptr;
  const char* const options[] = {"FORMAT=WKT1_ESRI", nullptr};
  if (OSRExportToWktEx(reference.get(), &exported, options) == OGRERR_NONE && exported != nullptr) text = exported;
  CPLFree(exported);
  return text;
}
