// GdalMaskSystem: a -clip mask's coordinate system against the input's, and
// the mask's polygons brought into the input's.
//
// The input's system is as InputSpatialReference reads it, the mask's from its
// .prj (read the same way) or from its polygon layer (GdalMaskPolygons). Two
// systems are the same when GDAL finds them so, the order GDAL's readers give
// their axes aside (a .prj's degrees and a layer's come in different orders of
// the same axes). A side without a system is the same as any; a .prj GDAL
// cannot read makes the relation Unknown. Of two others, GDAL's transformation
// from the mask's to the input's (with x and y in the order GIS use: easting
// or longitude first) decides Transform or NoTransformation. Fails with
// "Unable to open: " and the file's name when a .prj cannot be read.
// TransformMaskPolygons transforms each polygon by that transformation; it
// fails with "No transformation ..." where a vertex cannot be transformed.
#pragma once

#include <string>
#include <vector>

#include "ClipMask.h"
#include "GdalLibrary.h"
#include "GeosHandles.h"
#include "PointSource.h"

// `maskLayer`: the polygon layer of a mask that is no shapefile, opened by its
// GdalMask; null where there is none (and for a shapefile).
MaskSystemAnswer CompareMaskGdalSystem(const PointSource& source, const std::string& maskName, OGRLayerH maskLayer);

void TransformMaskPolygons(const PointSource& source, const std::string& maskName, OGRLayerH maskLayer,
                           const GeosContext& geos, std::vector<Geometry>& polygons);
