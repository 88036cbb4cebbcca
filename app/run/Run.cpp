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
#include "TileIndex.h"
#include "TiledCells.h"
#include "ToolTexts.h"
#include "TriangleOutput.h"

namespace {

// The mask's bounds become the rectangle the generator clips to. A mask in
// another coordinate system than the input is transformed into the input's,
// where GDAL knows how; where it does not, the mask would lie elsewhere, in
// other units, and cut nothing: the run stops.
void ReadMask(const Options& options, const PointSource& source, ClipMask& mask, PointSet& points) {
  const MaskSystemAnswer system = mask.CompareSystem(source, options.inputName, options.clipName, options.clipLayer);
  const bool transform = system.relation == MaskSystemRelation::Transform;
  mask.Read(options.clipName, options.clipLayer, transform ? &source : nullptr);
  if (transform) Report(Message::MaskTransformed, system.systems);
  UseClipRectangle(points, mask.MinX(), mask.MinY(), mask.MaxX(), mask.MaxY());
}

// A shapefile is one layer, named as GDAL names it after the file: a layer
// named otherwise is not there.
void CheckShapefileLayerNamed(const std::string& fileName, const std::string& layerName) {
  if (layerName.empty() || !IsShapefileName(fileName)) return;
  const std::string stem = LayerStem(fileName);
  const std::string layer = stem.substr(stem.find_last_of('/') == std::string::npos ? 0 : stem.find_last_of('/') + 1);
  if (layer != layerName) Fail(Message::NoSuchLayer, layerName + " in " + fileName + " (its layers: " + layer + ")");
}

// The shapefile reader for a name ending in .shp, .shx or .dbf, GDAL's for
// any other.
std::unique_ptr<PointSource> ChooseSource(const Options& options) {
  if (IsShapefileName(options.inputName)) return std::make_unique<ShapefileSource>(options);
  return Gdal().pointSource(options);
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
void RunWith(const Options& options) {
  if (!options.tileIndexName.empty()) {
    CheckSourceEntriesPlain(options.inputName);
    if (!IsShapefileName(options.inputName))
      Fail(Message::TileIndexUnusable, options.inputName + " (only a plain Point shapefile is indexed)");
    // Without a tile the run writes the index, and nothing else.
    if (!options.tile.active) return WriteTileIndex(options.inputName, options.tileIndexName);
  }
  CheckShapefileLayerNamed(options.inputName, options.inputLayer);
  CheckShapefileLayerNamed(options.clipName, options.clipLayer);
  const bool namesLayers = !options.inputLayer.empty() || !options.clipLayer.empty();
  const bool throughGdal = IsGdalOutput(options) || options.showProgress || namesLayers;
  const GdalEntryPoints* gdal = throughGdal ? &Gdal() : nullptr;
  const RunProgress progress(options.showProgress ? gdal->showBar : nullptr);
  // Declared first, so that the sink, which may hold the source's layer and
  // read the points, goes first.
  std::unique_ptr<PointSource> source;
  PointSet points;
  const std::unique_ptr<OutputSink> sink = ChooseSink(options, gdal, points);
  // Before any reader opens a name: GDAL would block on a FIFO for good.
  CheckSourceEntriesPlain(options.inputName);
  CheckSourceEntriesPlain(options.clipName);
  source = ChooseSource(options);
  source->Read(points);
  std::unique_ptr<ClipMask> mask;
  if (!options.clipName.empty()) {
    mask = std::make_unique<ClipMask>();
    ReadMask(options, *source, *mask, points);
  }
  if (!options.neighboursName.empty()) NeighbourWeights::Check(options);
  if (sink != nullptr) {
    sink->Open(*source, points, mask != nullptr);
    // A tile, or strips on threads, hand the cell writer the rings they own,
    // the edge writer the edges.
    std::unique_ptr<CellRingSource> tiled;
    std::unique_ptr<OwnedEdges> ownedEdges;
    {
      const std::unique_ptr<BackgroundLoop> ahead = sink->WriteAhead(mask != nullptr);
      if (options.tile.active) {
        if (options.cells) {
          tiled = ComputeTileCells(sink->Diagram(), points);
        } else {
          ownedEdges = ComputeTileEdges(points);
        }
      } else if (options.workers > 0) {
        if (options.cells) {
          tiled = ComputeCellsOnThreads(options, points);
        } else {
          ownedEdges = ComputeEdgesOnThreads(options, points);
        }
      } else {
        ComputeDiagram(sink->Diagram(), points);
      }
    }
    sink->UseRings(tiled.get());
    sink->UseEdges(ownedEdges.get());
    sink->Write(points, mask.get());
  }
  // The output's own sweep, when there was one, noted the merged points.
  if (!options.neighboursName.empty()) WriteNeighboursFromOwnSweep(options, points, mask.get(), sink != nullptr);
  ShowProgress(Phase::Writing, 1);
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
    if (!options) return 1;
    RunWith(*options);
    return 0;
  } catch (const RunFailure& failure) {
    ErrorLine(failure.line);
    return 1;
  } catch (const std::bad_alloc&) {
    Report(Message::OutOfMemory);
    return 1;
  }
}
