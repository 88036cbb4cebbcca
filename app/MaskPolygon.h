// MaskPolygon: a polygon of a -clip mask, taken into the mask only when GEOS
// finds it valid, whichever reader made it.
#pragma once

#include <vector>

#include "GeosHandles.h"

// Adds `polygon` to `polygons` when it is valid. Else false, with "Invalid
// polygon in the clip mask: shape N (reason)" written: GEOS's reason, or for a
// null polygon (one GEOS could not make) a ring of fewer than four points or
// not closed.
bool KeepValidPolygon(const GeosContext& geos, Geometry polygon, long long shape, std::vector<Geometry>& polygons);
