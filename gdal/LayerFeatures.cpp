// LayerFeatures: the reading loop, with its failures named by FID.
#include "LayerFeatures.h"

#include <cpl_error.h>

#include <string>

// Reads a layer from its start and hands on each feature, telling a failed read from the layer's
// end by GDAL's error state, cleared before each read.
void ReadEachFeature(OGRLayerH layer, Message unreadable, const std::function<void(OGRFeatureH, GIntBig)>& take) {
  GIntBig lastFid = OGRNullFID;
  bool failureSaid = false;
  const auto fail = [&](const std::string& which) {
    ThrowIfGdalOutOfMemory();
    Fail(unreadable, which);
  };
  OGR_L_ResetReading(layer);
  for (;;) {
    CPLErrorReset();
    const Feature feature(OGR_L_GetNextFeature(layer));
    failureSaid = failureSaid || CPLGetLastErrorType() >= CE_Failure;
    if (feature == nullptr) {
      if (!failureSaid) return;
      fail(lastFid == OGRNullFID ? "at the layer's start" : "after FID " + std::to_string(lastFid));
    }
    lastFid = OGR_F_GetFID(feature.get());
    // A missing geometry alone is no failure: without an error from this or an earlier read, the
    // feature still goes to `take`.
    if (failureSaid && OGR_F_GetGeometryRef(feature.get()) == nullptr) fail(std::to_string(lastFid));
    take(feature.get(), lastFid);
  }
}
