// LayerFeatures: every feature of a layer read in order, a feature that GDAL
// cannot read named by its FID, for point sources and masks alike.
//
// A feature that cannot be read comes as null, like the end of the layer, or
// without its geometry, its failure said while it was read or while GDAL took
// in the whole file (GeoJSON), before an earlier feature: the failure is the
// first feature's without a geometry from the one it was said with. It is
// the run's failure, `unreadable` with its FID ("after FID N" where GDAL gave no
// feature, "at the layer's start" before the first); memory running out inside
// GDAL is thrown as std::bad_alloc instead.
#pragma once

#include <functional>

#include "GdalLibrary.h"
#include "Messages.h"

// Hands each feature with its FID to `take`, to the layer's end; `take` fails
// the run where a feature cannot be taken.
void ReadEachFeature(OGRLayerH layer, Message unreadable, const std::function<void(OGRFeatureH, GIntBig)>& take);
