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
// GdalEntryPoints are what the run asks of GDAL: a source or a mask that is not
// a shapefile, the systems of either, -f and -progress. Gdal() loads the module
// at its first call and gives its entry points; null, with "Unable to load the
// GDAL module: REASON" written, when it cannot be loaded or belongs to another
// release.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "GeosHandles.h"
#include "MaskSystem.h"

class ClipMask;
struct Options;
struct PointSet;

struct GdalEntryPoints {
  // Each returns false, with its message written, on every failure.
  bool (*readPoints)(const Options& options, PointSet& points);
  // The .prj text for a GDAL source's system; nullopt when it has none.
  std::optional<std::string> (*projectionText)(const std::string& inputName);
  // The files GDAL reads for the source or mask `name` (a folder's, a VRT's
  // sources); empty when it cannot be opened.
  std::vector<std::string> (*datasetFiles)(const std::string& name);
  bool (*readMaskPolygons)(const std::string& maskName, const GeosContext& geos, std::vector<Geometry>& polygons);
  // How the mask's system stands to the input's (MaskSystem), compared by GDAL.
  bool (*compareMaskSystem)(const std::string& inputName, const std::string& maskName, MaskSystemAnswer& answer);
  // The mask's polygons transformed into the input's system, x and y as GIS
  // order them; false, with its message written, where that fails.
  bool (*transformMask)(const std::string& inputName, const std::string& maskName, const GeosContext& geos,
                        std::vector<Geometry>& polygons);
  // -f: the diagram computed and written through the format's driver.
  bool (*writeEdges)(const Options& options, const PointSet& points, ClipMask* mask);
  bool (*writeCells)(const Options& options, const PointSet& points, ClipMask* mask);
  bool (*writeTriangles)(const Options& options, const PointSet& points, ClipMask* mask);
  // GDAL's terminal bar at `whole` (0 to 1), written to standard output.
  void (*showBar)(double whole);
  // The layers -l and -clipsrclayer name, for every later look-up (SourceLayer).
  void (*nameLayers)(const std::string& pointLayer, const std::string& polygonLayer);
};

const GdalEntryPoints* Gdal();

// The module's symbol the tool looks up: its entry points, or null when
// `release` is not the release it was built for.
extern "C" const GdalEntryPoints* CellquillGdalEntryPoints(const char* release);
