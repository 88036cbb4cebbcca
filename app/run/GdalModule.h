// GdalModule: the part of the tool that reads and writes through GDAL, loaded
// only by a run that needs it.
//
// GDAL brings over a hundred shared libraries; loading them costs a run about
// a tenth of a second and 30 MB before it reads a byte. A run of shapefiles
// needs none of them, so that part lives in a module of its own,
// cellquill-gdal.so. It is found relative to the tool's own file, at
// ../lib/cellquill (../lib/<arch>/cellquill under /usr) from the tool's folder,
// in the build folder as when installed. The module runs on the tool's own code
// (messages, staged files, the diagram), which the tool exports to it.
//
// GdalEntryPoints are what the run asks of GDAL: readers and writers, never a
// run: the reader of a source that is not a shapefile, the writers of -f, a
// mask that is not a shapefile, the systems of source and mask, and the bar of
// -progress. Gdal() loads the module at its first call and gives its entry
// points; it fails with "Unable to load the GDAL module: REASON" when the
// module cannot be loaded or belongs to another release.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ClipMask.h"
#include "GeosHandles.h"
#include "Options.h"
#include "OutputSink.h"
#include "PointSet.h"
#include "PointSource.h"

struct GdalEntryPoints {
  // The reader of a source that is not a shapefile (GdalSource).
  std::unique_ptr<PointSource> (*pointSource)(const Options& options);
  // -f: the writers of the edges and of the cells through the format's driver.
  std::unique_ptr<OutputSink> (*edgeSink)(const Options& options);
  std::unique_ptr<OutputSink> (*cellSink)(const Options& options);
  // -delaunay with -f: the triangles' writer, whose sink reads `points`.
  std::unique_ptr<OutputSink> (*triangleSink)(const Options& options, const PointSet& points);
  // The files GDAL reads for the source or mask `name` (a folder's, a VRT's
  // sources); empty when it cannot be opened.
  std::vector<std::string> (*datasetFiles)(const std::string& name);
  // The -clip mask `maskName` as GDAL reads it (GdalMask); `maskLayer` is
  // -clipsrclayer, empty without it.
  std::unique_ptr<MaskLayer> (*maskLayer)(const std::string& maskName, const std::string& maskLayer);
  // GDAL's terminal bar at `whole` (0 to 1), written to standard output.
  void (*showBar)(double whole);
};

const GdalEntryPoints& Gdal();

// The module's symbol the tool looks up: its entry points, or null when
// `release` is not the release it was built for.
extern "C" const GdalEntryPoints* CellquillGdalEntryPoints(const char* release);
