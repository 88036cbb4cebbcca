// InputSpatialReference: the input's coordinate system, for the output to carry.
//
// A shapefile input has its .prj (SidecarFile), which GDAL reads as ESRI's
// WKT for an output written through GDAL; a source read through GDAL has its
// point layer's system (GdalSource), which a shapefile output gets as a .prj
// in ESRI's WKT. A system GDAL cannot read counts as none.
#pragma once

#include <string>

#include "GdalLibrary.h"
#include "PointSource.h"

// Null when the input has no coordinate system. Fails with "Unable to open: "
// and the file's name when a shapefile's .prj cannot be read.
SpatialReference ReadInputSpatialReference(const PointSource& source);

// The system of the shapefile `name`, from its .prj; as above.
SpatialReference ReadShapefileSpatialReference(const std::string& name);

// A layer's system as a reference of its own; null when it has none, or only
// the placeholder a GeoPackage gives a layer of no system (its "Undefined
// geographic SRS" or "Undefined Cartesian SRS").
SpatialReference LayerSystem(OGRLayerH layer);
