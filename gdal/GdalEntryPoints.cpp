// GdalEntryPoints: the module's table of what the tool asks of GDAL.
#include <cpl_progress.h>

#include <cstring>
#include <memory>

#include "CellquillVersion.h"
#include "DatasetFiles.h"
#include "GdalCellOutput.h"
#include "GdalTriangleOutput.h"
#include "GdalEdgeOutput.h"
#include "GdalMask.h"
#include "GdalModule.h"
#include "GdalSource.h"

namespace {

std::unique_ptr<PointSource> NewSource(const Options& options) { return std::make_unique<GdalSource>(options); }
std::unique_ptr<OutputSink> NewEdgeSink(const Options& options) { return std::make_unique<GdalEdgeOutput>(options); }
std::unique_ptr<OutputSink> NewCellSink(const Options& options) { return std::make_unique<GdalCellOutput>(options); }
std::unique_ptr<OutputSink> NewTriangleSink(const Options& options, const PointSet& points) {
  return std::make_unique<GdalTriangleOutput>(options, points);
}
std::unique_ptr<MaskLayer> NewMask(const std::string& name, const std::string& layerName) {
  return std::make_unique<GdalMask>(name, layerName);
}

void ShowTermBar(double whole) { GDALTermProgress(whole, nullptr, nullptr); }

constexpr GdalEntryPoints EntryPoints = {NewSource,    NewEdgeSink, NewCellSink, NewTriangleSink,
                                         DatasetFiles, NewMask,     ShowTermBar};

}  // namespace

// The tool and the module share their types and code, which another release
// may lay out otherwise.
extern "C" const GdalEntryPoints* CellquillGdalEntryPoints(const char* release) {
  return std::strcmp(release, CELLQUILL_VERSION_LINE) == 0 ? &EntryPoints : nullptr;
}
