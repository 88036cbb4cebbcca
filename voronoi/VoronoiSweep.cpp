// VoronoiSweep: the public face of one SweepState.
#include "VoronoiSweep.h"

#include "SweepState.h"

// Forwards every call to one heap-allocated SweepState that lives as long as this object, so the
// counts are read from the state Generate ran on.
VoronoiSweep::VoronoiSweep() : state(std::make_unique<SweepState>()) {}

// Defaulted here, where SweepState.h is included, because deleting through a std::unique_ptr needs
// the complete type.
VoronoiSweep::~VoronoiSweep() = default;

bool VoronoiSweep::Generate(const float* xs, const float* ys, int32_t count,
                            float minX, float maxX, float minY, float maxY, DiagramSink& sink) {
  return state->Generate(xs, ys, count, minX, maxX, minY, maxY, sink);
}

int32_t VoronoiSweep::MergedSiteCount() const { return state->MergedSiteCount(); }

int32_t VoronoiSweep::SitesPassed() const { return state->SitesPassed(); }
