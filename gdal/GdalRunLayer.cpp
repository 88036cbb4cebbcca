// GdalRunLayer: the format, the name and the system of a run's GDAL layer.
#include "GdalRunLayer.h"

#include <utility>

#include "InputSpatialReference.h"
#include "Messages.h"

namespace {

// The name without -o: "voronoi" with the driver's own extension, if it has one.
std::string DefaultOutputName(const std::string& driverName) {
  GDALDriverH driver = GDALGetDriverByName(driverName.c_str());
  // An unknown driver is not refused here: it gives plain "voronoi", and output.Open, which checks
  // the driver, fails the run. GPKG gives "voronoi.gpkg".
  const char* extension = driver == nullptr ? nullptr : GDALGetMetadataItem(driver, GDAL_DMD_EXTENSION, nullptr);
  return extension == nullptr || *extension == '\0' ? "voronoi" : std::string("voronoi.") + extension;
}

}  // namespace

void OpenRunLayer(const Options& options, const PointSource& source, OGRwkbGeometryType geometryType,
                  std::vector<FieldDefinition> fields, OGRFeatureDefnH copiedFields, GdalOutput& output) {
  // Comes first, since the default name below looks the driver up among GDAL's registered ones.
  UseGdal();
  LayerRequest request;
  request.driverName = options.outputFormat;
  request.inputName = options.inputName;
  request.clipName = options.clipName;
  request.outputName = options.outputName;
  request.layerName = options.outputLayer;
  request.update = options.update;
  request.overwrite = options.overwrite;
  if (request.outputName.empty()) {
    request.outputName = DefaultOutputName(options.outputFormat);
    Report(Message::OutputNameDefault, request.outputName);
  }
  request.geometryType = geometryType;
  request.fields = std::move(fields);
  request.copiedFields = copiedFields;
  request.spatialIndex = options.spatialIndex;
  // Held in a local until Open returns, because the request only borrows the handle; taking get()
  // from a temporary would leave it dangling. `copiedFields` is borrowed likewise and must stay
  // valid through the call.
  const SpatialReference reference = ReadInputSpatialReference(source);
  request.spatialReference = reference.get();
  output.Open(request);
}
