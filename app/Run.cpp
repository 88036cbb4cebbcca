// Run: switches -> options -> point set -> diagram -> writer.
#include "Run.h"

#include <memory>
#include <new>
#include <optional>
#include <string>

#include "CellOutput.h"
#include "CellSideSink.h"
#include "ClipMask.h"
#include "CmdLine.h"
#include "ComputeDiagram.h"
#include "DelaunaySink.h"
#include "EdgeOutput.h"
#include "EdgeSink.h"
#include "FileSet.h"
#include "GdalModule.h"
#include "MaskSystem.h"
#include "Messages.h"
#include "NeighbourWeights.h"
#include "Options.h"
#include "PointIntake.h"
#include "PointPlacement.h"
#include "PointSet.h"
#include "RunProgress.h"
#include "SourceFiles.h"
#include "ToolTexts.h"
#include "TriangleOutput.h"

namespace {

// The mask's bounds become the rectangle the generator clips to. A mask in
// another coordinate system than the input is transformed into the input's,
// where GDAL knows how; where it does not, the mask would lie elsewhere, in
// other units, and cut nothing: the run stops.
bool ReadMask(const Options& options, ClipMask& mask, PointSet& points) {
  MaskSystemAnswer system;
  if (!CompareMaskSystem(options.inputName, options.clipName, system)) return false;
  ClipMask::Reprojection reprojection;
  switch (system.relation) {
    case MaskSystemRelation::Same:
      break;
    case MaskSystemRelation::Unknown:
      Report(Message::MaskInOtherSystem, options.clipName);
      break;
    case MaskSystemRelation::NoTransformation:
      Report(Message::NoMaskTransformation, system.systems);
      return false;
    case MaskSystemRelation::Transform:
      reprojection = [&](const GeosContext& geos, std::vector<Geometry>& polygons) {
        return Gdal()->transformMask(options.inputName, options.clipName, geos, polygons);
      };
      break;
  }
  if (!mask.Read(options.clipName, reprojection)) return false;
  if (system.relation == MaskSystemRelation::Transform) Report(Message::MaskTransformed, system.systems);
  return UseClipRectangle(points, mask.MinX(), mask.MinY(), mask.MaxX(), mask.MaxY());
}

// The output is created and checked before the diagram is computed; the parts
// of it that depend on the edges' numbers alone go out on another core while
// the sweep runs.
bool WriteEdges(const Options& options, const PointSet& points, ClipMask* mask) {
  EdgeOutput output(options);
  NeighbourWeights neighbours;
  const bool withNeighbours = !options.neighboursName.empty();
  {
    // Only the table's site fields and the neighbours need each edge's sites.
    EdgeSink diagram(options.withSiteRecords || withNeighbours ? EdgeSink::Sites::Kept : EdgeSink::Sites::Dropped);
    if (!output.Open()) return false;
    int32_t merged = 0;
    {
      const std::unique_ptr<BackgroundLoop> ahead = output.WriteAhead(diagram, mask != nullptr);
      if (!ComputeDiagram(diagram, points, &merged)) return false;
    }
    if (!output.Write(diagram, points, mask)) return false;
    if (withNeighbours) neighbours.Collect(diagram, points, mask, merged > 0);
  }
  if (withNeighbours && !neighbours.Write(options.neighboursName, points)) return false;
  ShowProgress(Phase::Writing, 1);
  return true;
}

// The weights file alone.
bool WriteNeighboursAlone(const Options& options, const PointSet& points, ClipMask* mask) {
  if (!WriteNeighboursFromOwnSweep(options, points, mask)) return false;
  ShowProgress(Phase::Writing, 1);
  return true;
}

// The output is opened and checked before the diagram is computed.
bool WriteCells(const Options& options, const PointSet& points, ClipMask* mask) {
  CellOutput output(options);
  NeighbourWeights neighbours;
  const bool withNeighbours = !options.neighboursName.empty();
  {
    CellSideSink diagram;
    int32_t merged = 0;
    if (!output.Open(points) || !ComputeDiagram(diagram, points, &merged) || !output.Write(diagram, points, mask)) {
      return false;
    }
    if (withNeighbours) neighbours.Collect(diagram, points, mask, merged > 0);
  }
  if (withNeighbours && !neighbours.Write(options.neighboursName, points)) return false;
  ShowProgress(Phase::Writing, 1);
  return true;
}

// The triangles are written whole once the sweep has made them all; their
// sweep keeps no edges, so the neighbours, when asked for, take one of their own.
bool WriteTriangles(const Options& options, const PointSet& points, ClipMask* mask) {
  TriangleOutput output(options);
  {
    DelaunaySink diagram(points);
    if (!output.Open() || !ComputeDiagram(diagram, points) || !output.Write(diagram.Triangles(), points, mask)) {
      return false;
    }
  }
  if (!options.neighboursName.empty() && !WriteNeighboursFromOwnSweep(options, points, mask)) return false;
  ShowProgress(Phase::Writing, 1);
  return true;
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

// A run written through GDAL, one with GDAL's bar or one that names a layer
// loads the module first; a source or mask read through GDAL loads it where it
// is read.
bool RunWith(const Options& options) {
  if (!IsShapefileLayerNamed(options.inputName, options.inputLayer) ||
      !IsShapefileLayerNamed(options.clipName, options.clipLayer)) {
    return false;
  }
  const bool namesLayers = !options.inputLayer.empty() || !options.clipLayer.empty();
  const bool throughGdal = IsGdalOutput(options) || options.showProgress || namesLayers;
  const GdalEntryPoints* gdal = throughGdal ? Gdal() : nullptr;
  if (throughGdal && gdal == nullptr) return false;
  if (namesLayers) gdal->nameLayers(options.inputLayer, options.clipLayer);
  const RunProgress progress(options.showProgress ? gdal->showBar : nullptr);
  // Before any reader opens a name: GDAL would block on a FIFO for good.
  if (!AreSourceEntriesPlain(options.inputName) || !AreSourceEntriesPlain(options.clipName)) return false;
  PointSet points;
  if (!ReadPoints(options, points)) return false;
  std::unique_ptr<ClipMask> mask;
  if (!options.clipName.empty()) {
    mask = std::make_unique<ClipMask>();
    if (!ReadMask(options, *mask, points)) return false;
  }
  if (!options.neighboursName.empty() && !NeighbourWeights::Check(options)) return false;
  if (options.neighboursAlone) return WriteNeighboursAlone(options, points, mask.get());
  if (IsGdalOutput(options)) {
    return (options.cells      ? gdal->writeCells
            : options.delaunay ? gdal->writeTriangles
                               : gdal->writeEdges)(options, points, mask.get());
  }
  if (options.cells) return WriteCells(options, points, mask.get());
  if (options.delaunay) return WriteTriangles(options, points, mask.get());
  if (options.spatialIndex) Report(Message::NoSpatialIndex, "ESRI Shapefile");
  return WriteEdges(options, points, mask.get());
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
  } catch (const MaskCutFailed&) {
    Report(Message::CantCut);
    return 1;
  }
}
