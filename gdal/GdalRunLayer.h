// GdalRunLayer: the output layer of a run written through GDAL (-f).
//
// OpenRunLayer opens the layer every GDAL writer of the run writes: the driver
// of -f, the output's name (without -o "voronoi" with the driver's extension,
// with a warning), the source's coordinate system (InputSpatialReference), the
// spatial index only with -index, the geometry type and the fields given. Fails,
// with its message, on every failure.
#pragma once

#include <vector>

#include "GdalOutput.h"
#include "Options.h"
#include "PointSource.h"

void OpenRunLayer(const Options& options, const PointSource& source, OGRwkbGeometryType geometryType,
                  std::vector<FieldDefinition> fields, OGRFeatureDefnH copiedFields, GdalOutput& output);
