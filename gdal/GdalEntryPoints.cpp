// GdalEntryPoints: the module's table of what the tool asks of GDAL.
#include <cpl_progress.h>

#include <cstring>

#include "CellquillVersion.h"
#include "DatasetFiles.h"
#include "GdalMaskPolygons.h"
#include "GdalMaskSystem.h"
#include "GdalModule.h"
#include "GdalPointIntake.h"
#include "GdalRun.h"
#include "InputSpatialReference.h"
#include "SourceLayer.h"

namespace {

void ShowTermBar(double whole) { GDALTermProgress(whole, nullptr, nullptr); }

constexpr GdalEntryPoints EntryPoints = {
    ReadGdalPoints, SourceProjectionText, DatasetFiles, ReadGdalMaskPolygons, CompareMaskGdalSystem,
    TransformMaskPolygons, WriteGdalEdges, WriteGdalCells, WriteGdalTriangles, ShowTermBar, NameLayers,
};

}  // namespace

// The tool and the module share their types and code, which another release
// may lay out otherwise.
extern "C" const GdalEntryPoints* CellquillGdalEntryPoints(const char* release) {
  return std::strcmp(release, CELLQUILL_VERSION_LINE) == 0 ? &EntryPoints : nullptr;
}
