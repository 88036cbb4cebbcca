// GdalLibrary: GDAL made ready for the run, and what it last said.
//
// UseGdal registers the drivers once, has WKT written to the last bit, and
// silences GDAL's own error lines: the run tells the user in its own words
// (Messages), with GDAL's text as the detail where it helps. Memory running out
// inside GDAL comes as a failure of its own kind (CPLE_OutOfMemory, or
// SQLite's "out of memory"), noted as it happens: ThrowIfGdalOutOfMemory,
// called where a failure of GDAL is about to be reported, throws std::bad_alloc
// then, as memory running out does everywhere in the run, and the run says
// "Fatal error! Out of memory!". The owners of GDAL's objects live here too, so
// that every dataset, feature, geometry and reference is released by exactly
// one owner.
#pragma once

#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <memory>
#include <string>

void UseGdal();

void ThrowIfGdalOutOfMemory();

// GDAL's last error text, or `fallback` when it said nothing; throws
// std::bad_alloc when GDAL ran out of memory.
std::string GdalErrorText(const std::string& fallback);

struct CloseDataset {
  void operator()(GDALDatasetH dataset) const { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<void, CloseDataset>;

struct DestroyFeature {
  void operator()(OGRFeatureH feature) const { OGR_F_Destroy(feature); }
};
using Feature = std::unique_ptr<void, DestroyFeature>;

struct DestroyOgrGeometry {
  void operator()(OGRGeometryH geometry) const { OGR_G_DestroyGeometry(geometry); }
};
using OgrGeometry = std::unique_ptr<void, DestroyOgrGeometry>;

struct ReleaseReference {
  void operator()(OGRSpatialReferenceH reference) const { OSRRelease(reference); }
};
using SpatialReference = std::unique_ptr<void, ReleaseReference>;
