// InputSpatialReference: the input's coordinate system, for the output to carry.
//
// A shapefile input has its .prj (SidecarFile), which GDAL reads as ESRI's
// WKT for an output written through GDAL; a source read through GDAL has its
// point layer's system (GdalPointIntake), which a shapefile output gets as a .prj
// in ESRI's WKT. A system GDAL cannot read counts as none.
#pragma once

#include <optional>
#include <string>

#include "GdalLibrary.h"

// Null when the input has no coordinate system. False, with "Unable to open: "
// and the file's name written, when a shapefile's .prj cannot be read.
bool ReadInputSpatialReference(const std::string& inputName, SpatialReference& reference);

// A layer's system as a reference of its own; null when it has none, or only
// the placeholder a GeoPackage gives a layer of no system (its "Undefined
// geographic SRS" or "Undefined Cartesian SRS").
SpatialReference LayerSystem(OGRLayerH layer);

// The .prj text for a GDAL source's system; nullopt when it has none.
std::optional<std::string> SourceProjectionText(const std::string& inputName);
