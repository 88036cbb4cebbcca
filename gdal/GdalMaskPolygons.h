// GdalMaskPolygons: the polygons of a -clip mask read through GDAL (any name
// that is not a shapefile's).
//
// The source is opened read-only as vector data (GdalMask). Its layer is the one named
// with -clipsrclayer, else its one layer of polygons (one or several, with Z or
// M, of straight or curved sides), else the first whose type is not declared
// (GeoJSON that mixes kinds) (SourceLayer); a source with neither is not of a
// polygon type. Each feature's geometry is made 2-D, its curves straight (at
// GDAL's default step), and handed to GEOS as WKB; each of its polygons must be
// valid (KeepValidPolygon), with the feature's FID as its shape number: every polygon
// that is not is reported before the reading fails. A feature GDAL cannot read
// is named by its FID too (or the FID before it). A feature without
// geometry, or with an empty one, is skipped; one of another kind makes the
// mask not of a polygon type. Fails, with its message, when the mask cannot be
// read.
#pragma once

#include <string>
#include <vector>

#include "GdalLibrary.h"
#include "GeosHandles.h"

// The polygons of `layer`, the mask `name`'s (FindPolygonLayer).
void ReadGdalMaskPolygons(const std::string& name, OGRLayerH layer, const GeosContext& geos,
                          std::vector<Geometry>& polygons);

// The layer ReadGdalMaskPolygons reads, owned by the source; null when there is
// none (or with `report` set, a failure with its message: SourceLayer).
OGRLayerH FindPolygonLayer(GDALDatasetH source, const std::string& sourceName, const std::string& layerName,
                           bool report);
