// GeosHandles: GEOS's context, geometries and prepared geometries, each released
// by the one object that owns it.
//
// GEOS reports failures through handlers that would print; the run says what
// failed in its own words, so the context's handlers write nothing. Memory
// running out inside GEOS is thrown on as std::bad_alloc, as everywhere in the run.
#pragma once

#include <geos_c.h>

#include <memory>
#include <string>

class GeosContext {
 public:
  GeosContext();
  ~GeosContext();
  GeosContext(const GeosContext&) = delete;
  GeosContext& operator=(const GeosContext&) = delete;

  GEOSContextHandle_t Handle() const { return handle; }

 private:
  GEOSContextHandle_t handle;
};

struct DestroyGeometry {
  GEOSContextHandle_t context;
  void operator()(GEOSGeometry* geometry) const { GEOSGeom_destroy_r(context, geometry); }
};
using Geometry = std::unique_ptr<GEOSGeometry, DestroyGeometry>;

struct DestroyPrepared {
  GEOSContextHandle_t context;
  void operator()(const GEOSPreparedGeometry* prepared) const { GEOSPreparedGeom_destroy_r(context, prepared); }
};
using PreparedGeometry = std::unique_ptr<const GEOSPreparedGeometry, DestroyPrepared>;

inline Geometry Own(const GeosContext& geos, GEOSGeometry* geometry) {
  return Geometry(geometry, DestroyGeometry{geos.Handle()});
}
