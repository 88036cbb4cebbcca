// GdalEdgeOutput: the edge layer's fields, then one feature per edge.
#include "GdalEdgeOutput.h"

#include <cpl_string.h>

#include "EdgeWalk.h"
#include "InputSpatialReference.h"
#include "Messages.h"

namespace {

// Writes each edge as a two-vertex line feature through the GDAL driver the options name. Open
// builds the layer request and must succeed before Write, which walks the diagram and then
// completes the output. These values are the field positions used when setting attributes, so they
// follow the order in which Open lists the fields; the last two exist only with site records.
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
  // EQUAL ignores case, so "esri shapefile" is also left to the tool's own writers.
  return !options.outputFormat.empty() && !EQUAL(options.outputFormat.c_str(), ShapefileDriver);
}

bool GdalEdgeOutput::Open() {
  // Drivers must be registered before DefaultOutputName looks one up.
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
  // The request takes only the raw handle; `reference` keeps ownership and outlives the call to
  // output.Open.
  request.spatialReference = reference.get();
  if (!output.Open(request)) return false;
  // Set once: a value stays with every feature written after it.
  output.SetText(Comment, "No Comment");
  return true;
}

bool GdalEdgeOutput::Write(VoronoiSweep& diagram, const PointSet& points, ClipMask* mask) {
  const auto writeEdge = [&](int32_t index, const double xs[2], const double ys[2], int32_t left,
                             int32_t right) {
    output.SetInteger(Id, index);
    if (options.withSiteRecords) {
      output.SetInteger(LeftFid, left);
      output.SetInteger(RightFid, right);
    }
    const VertexRun line{xs, ys, 2};
    return output.Write(&line, 1);
  };
  // A failed walk short-circuits, so Complete runs only after every edge was written.
  return WalkEdges(diagram, points, options.debugMode, options.withSiteRecords, mask, writeEdge) &&
         output.Complete();
}
