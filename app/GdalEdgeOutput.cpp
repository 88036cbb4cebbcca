// GdalEdgeOutput: the edge layer's fields, then one feature per edge.
#include "GdalEdgeOutput.h"

#include <cpl_string.h>

#include "Console.h"
#include "InputSpatialReference.h"
#include "Messages.h"
#include "RunProgress.h"
#include "VoronoiSweep.h"

namespace {

enum Field { Id, Comment, LeftFid, RightFid };

constexpr const char* ShapefileDriver = "ESRI Shapefile";

// The name without -o: "voronoi" with the driver's own extension, if it has one.
std::string DefaultOutputName(const std::string& driverName) {
  GDALDriverH driver = GDALGetDriverByName(driverName.c_str());
  const char* extension = driver == nullptr ? nullptr : GDALGetMetadataItem(driver, GDAL_DMD_EXTENSION, nullptr);
  return extension == nullptr || *extension == '\0' ? "voronoi" : std::string("voronoi.") + extension;
}

}  // namespace

bool IsGdalOutput(const Options& options) {
  return !options.outputFormat.empty() && !EQUAL(options.outputFormat.c_str(), ShapefileDriver);
}

bool GdalEdgeOutput::Open() {
  UseGdal();
  LayerRequest request;
  request.driverName = options.outputFormat;
  request.inputName = options.inputName;
  request.outputName = options.outputName;
  if (request.outputName.empty()) {
    request.outputName = DefaultOutputName(options.outputFormat);
    Report(Message::OutputNameDefault, request.outputName);
  }
  request.geometryType = wkbLineString;
  request.fields = {{"ID", OFTInteger, 10, 0}, {"COMMENT", OFTString, 64, 0}};
  if (options.withSiteRecords) {
    request.fields.push_back({"LEFT_FID", OFTInteger, 10, 0});
    request.fields.push_back({"RIGHT_FID", OFTInteger, 10, 0});
  }
  request.spatialIndex = options.spatialIndex;
  SpatialReference reference;
  if (!ReadInputSpatialReference(options.inputName, reference)) return false;
  request.spatialReference = reference.get();
  if (!output.Open(request)) return false;
  // Set once: a value stays with every feature written after it.
  output.SetText(Comment, "No Comment");
  return true;
}

bool GdalEdgeOutput::Write(VoronoiSweep& diagram, const PointSet& points) {
  diagram.ResetIterator();
  if (options.debugMode) OutputLine("\n-------------------------------");
  // A diagram of n sites has fewer than 3n edges; only the progress needs this.
  const double edgeBound = 3.0 * static_cast<double>(points.xs.size());
  int32_t index = 0;
  Edge edge;
  while (diagram.NextEdge(edge)) {
    const double xs[2] = {points.frame.FromFrameX(edge.x1), points.frame.FromFrameX(edge.x2)};
    const double ys[2] = {points.frame.FromFrameY(edge.y1), points.frame.FromFrameY(edge.y2)};
    output.SetInteger(Id, index);
    if (options.withSiteRecords) {
      output.SetInteger(LeftFid, points.records[edge.left]);
      output.SetInteger(RightFid, points.records[edge.right]);
    }
    const VertexRun line{xs, ys, 2};
    if (!output.Write(&line, 1)) return false;
    ++index;
    if (options.debugMode) {
      DebugPrint("GOT Line (%12.3f, %12.3f) \t--> (%12.3f, %12.3f)\n", xs[0], ys[0], xs[1], ys[1]);
    }
    ShowProgress(Phase::Writing, index / edgeBound);
  }
  return output.Complete();
}
