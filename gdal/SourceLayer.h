// SourceLayer: the layer a run reads from a GDAL source, its points or its
// mask's polygons, chosen by the same rule wherever it is looked up.
//
// The layer names the user gave (-l for the points, -clipsrclayer for the mask;
// empty for none) come with every look-up. A named layer is taken by its name,
// whatever its geometry. Without a name the layer is the one whose
// declared geometry fits (points: Point with or without Z and M; polygons:
// Polygon, MultiPolygon and their curved kinds); when none fits, the first of
// undeclared geometry (GeoJSON or CSV that mix kinds). A source with several
// fitting layers and none named stops: guessing would read the wrong data.
// FindLayer gives null where it finds no layer, or with `report` set fails
// with its message: "No layer of that name" or "Several layers ..." listing the
// layers, or, where none fits, "No layer of points in" the source or "The clip
// mask is not of a polygon type".
#pragma once

#include <string>

#include "GdalLibrary.h"

enum class LayerKind { Points, Polygons };

OGRLayerH FindLayer(GDALDatasetH source, const std::string& sourceName, LayerKind kind, const std::string& layerName,
                    bool report);

bool IsPointType(OGRwkbGeometryType type);
bool IsPolygonType(OGRwkbGeometryType type);
