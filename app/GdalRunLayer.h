// GdalRunLayer: the output layer of a run written through GDAL (-f).
//
// IsGdalOutput tells whether the run writes through GDAL: a format is named, and
// it is not the shapefile, which the tool's own writers write. OpenRunLayer
// opens the layer every GDAL writer of the run writes: the driver of -f, the
// output's name (without -o "voronoi" with the driver's extension, with a
// warning), the input's coordinate system (InputSpatialReference), the spatial
// index only with -index, the geometry type and the fields given. False, with its
// message written, on every failure.
#pragma once

#include <vector>

#include "GdalOutput.h"
#include "Options.h"

bool IsGdalOutput(const Options& options);

bool OpenRunLayer(const Options& options, OGRwkbGeometryType geometryType, std::vector<FieldDefinition> fields,
                  OGRFeatureDefnH copiedFields, GdalOutput& output);
