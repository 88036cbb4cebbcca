// Run: switches -> options -> source -> point set -> diagram -> sink.
#include "Run.h"

#include <memory>
#include <new>
#include <optional>
#include <string>

#include "CellOutput.h"
#include "ClipMask.h"
#include "CmdLine.h"
#include "EdgeOutput.h"
#include "FileSet.h"
#include "GdalModule.h"
#include "Messages.h"
#include "NeighbourWeights.h"
#include "Options.h"
#include "OutputSink.h"
#include "PointSet.h"
#include "PointSource.h"
#include "RunProgress.h"
#include "ShapefileSource.h"
#include "SourceFiles.h"
#include "TiledCells.h"
#include "ToolTexts.h"
#include "TriangleOutput.h"

namespace {

// The mask's bounds become the rectangle the generator clips to. A mask in
// another coordinate system than the input is transformed into the input's,
// where GDAL knows how; where it does not, the mask would lie elsewhere, in
// other units, and cut nothing: the run stops.
bool ReadMask(const Options& options, const PointSource& source, ClipMask& mask, PointSet& points) {
  MaskSystemAnswer system;
  if (!mask.CompareSystem(source, options.inputName, options.clipName, options.clipLayer, system)) return false;
  const bool transform = system.relation == MaskSystemRelation::Transform;
  if (!mask.Read(options.clipName, options.clipLayer, transform ? &source : nullptr)) return false;
  if (transform) Report(Message::MaskTransformed, system.systems);
  return UseClipRectangle(points, mask.MinX(), mask.MinY(), mask.MaxX(), mask.MaxY());
}

// A shapefile is one layer, named as GDAL names it after the file: a layer
// named otherwise is not there.
bool IsShapefileLayerNamed(const std::string& fileName, const std::string& layerName) {
  if (layerName.empty() || !IsShapefileName(fileName)) return true;
  const std::string stem = LayerStem(fileName);
  const std::string layer = stem.substr(stem.find_last_of('/') == std::string::npos ? 0 : stem.find_last_of('/') + 1);
  if (layer == layerName) return true;
  Report(Message::NoSuchLayer, layerName + " in " + fileName + " (its layers: " + layer + ")");
  return false;
}

// The shapefile reader for a name ending in .shp, .shx or .dbf, GDAL's for
// any other; null, with its message written, when the module cannot be loaded.
std::unique_ptr<PointSource> ChooseSource(const Options& options) {
  if (IsShapefileName(options.inputName)) return std::make_unique<ShapefileSource>(options);
  const GdalEntryPoints* gdal = Gdal();
  return gdal != nullptr ? gdal->pointSource(options) : nullptr;
}

// The shapefile writers, or with -f (or a name of another format) GDAL's;
// none when the weights file is the run's only output. A triangles' writer
// reads `points`, which are read later.
std::unique_ptr<OutputSink> ChooseSink(const Options& options, const GdalEntryPoints* gdal, const PointSet& points) {
  if (options.neighboursAlone) return nullptr;
  if (IsGdalOutput(options)) {
    if (options.delaunay) return gdal->triangleSink(options, points);
    return (options.cells ? gdal->cellSink : gdal->edgeSink)(options);
  }
  if (options.cells) return std::make_unique<CellOutput>(options);
  if (options.delaunay) return std::make_unique<TriangleOutput>(options, points);
  return std::make_unique<EdgeOutput>(options);
}

// A run written through GDAL, one with GDAL's bar or one that names a layer
// loads the module first; a source or mask read through GDAL loads it where it
// is read. The output is created and checked before the diagram is computed;
// what of it depends on the edges' numbers alone may go out on another core
// while the sweep runs.
bool RunWith(const Options& options) {
  if (!IsShapefileLayerNamed(options.inputName, options.inputLayer) ||
      !IsShapefileLayerNamed(options.clipName, options.clipLayer)) {
    return false;
  }
  const bool namesLayers = !options.inputLayer.empty() || !options.clipLayer.empty();
  const bool throughGdal = IsGdalOutput(options) || options.showProgress || namesLayers;
  const GdalEntryPoints* gdal = throughGdal ? Gdal() : nullptr;
  if (throughGdal && gdal == nullptr) return false;
  const RunProgress progress(options.showProgress ? gdal->showBar : nullptr);
  // Declared first, so that the sink, which may hold the source's layer and
  // read the points, goes first.
  std::unique_ptr<PointSource> source;
  PointSet points;
  const std::unique_ptr<OutputSink> sink = ChooseSink(options, gdal, points);
  // Before any reader opens a name: GDAL would block on a FIFO for good.
  if (!AreSourceEntriesPlain(options.inputName) || !AreSourceEntriesPlain(options.clipName)) return false;
  source = ChooseSource(options);
  if (source == nullptr || !source->Read(points)) return false;
  std::unique_ptr<ClipMask> mask;
  if (!options.clipName.empty()) {
    mask = std::make_unique<ClipMask>();
    if (!ReadMask(options, *source, *mask, points)) return false;
  }
  if (!options.neighboursName.empty() && !NeighbourWeights::Check(options)) return false;
  if (sink != nullptr) {
    if (!sink->Open(*source, points, mask != nullptr)) return false;
    // A tile, or strips on threads, hand the cell writer the rings they own.
    std::unique_ptr<CellRingSource> tiled;
    {
      const std::unique_ptr<BackgroundLoop> ahead = sink->WriteAhead(mask != nullptr);
      if (options.tile.active) {
        tiled = ComputeTileCells(sink->Diagram(), points);
        if (tiled == nullptr) return false;
      } else if (options.workers > 0) {
        tiled = ComputeCellsOnThreads(options, points);
      } else {
        ComputeDiagram(sink->Diagram(), points);
      }
    }
    sink->UseRings(tiled.get());
    if (!sink->Write(points, mask.get())) return false;
  }
  if (!options.neighboursName.empty() && !WriteNeighboursFromOwnSweep(options, points, mask.get())) return false;
  ShowProgress(Phase::Writing, 1);
  return true;
}

}  // namespace

int RunTool(int argc, const char* const argv[]) {
  try {
    CmdLine switches;
    if (switches.Parse(argc, argv) < 1) {
      WriteUsage();
      return 1;
    }
    // Asked for before anything else, so that help is had with any other switch.
    if (AsksForHelp(switches)) {
      WriteHelp();
      return 0;
    }
    if (AsksForVersion(switches)) {
      WriteVersion();
      return 0;
    }
    const std::optional<Options> options = ReadOptions(switches);
    return options && RunWith(*options) ? 0 : 1;
  } catch (const std::bad_alloc&) {
    Report(Message::OutOfMemory);
    return 1;
  } catch (const RunFailure& failure) {
    Report(failure.message);
    return 1;
  }
}
