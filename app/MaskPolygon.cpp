// MaskPolygon: GEOS's verdict, in the run's words.
#include "MaskPolygon.h"

#include <string>
#include <utility>

#include "Messages.h"

// Lets a polygon into the mask or reports why not; only a valid one is moved into `polygons`,
// which a refusal leaves as it was.
bool KeepValidPolygon(const GeosContext& geos, Geometry polygon, long long shape, std::vector<Geometry>& polygons) {
  GEOSContextHandle_t h = geos.Handle();
  if (polygon == nullptr) {
    Report(Message::InvalidMaskShape, std::to_string(shape) + " (a ring of fewer than four points or not closed)");
    return false;
  }
  // GEOS answers 2 when the check itself fails, so anything but 1 is refused.
  if (GEOSisValid_r(h, polygon.get()) != 1) {
    char* reason = GEOSisValidReason_r(h, polygon.get());
    Report(Message::InvalidMaskShape, std::to_string(shape) + " (" + (reason != nullptr ? reason : "not valid") + ")");
    GEOSFree_r(h, reason);
    return false;
  }
  polygons.push_back(std::move(polygon));
  return true;
}
