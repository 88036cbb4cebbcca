// VoronoiSweep: the public face of one SweepState.
#include "VoronoiSweep.h"

#include "SweepState.h"

VoronoiSweep::VoronoiSweep(DiagramParts parts) : state(std::make_unique<SweepState>(parts)) {}

VoronoiSweep::~VoronoiSweep() = default;

bool VoronoiSweep::Generate(const float* xs, const float* ys, int32_t count,
                            float minX, float maxX, float minY, float maxY) {
  return state->Generate(xs, ys, count, minX, maxX, minY, maxY);
}

void VoronoiSweep::ResetIterator() { state->ResetIterator(); }

bool VoronoiSweep::NextEdge(Edge& edge) { return state->NextEdge(edge); }

const CellSideList& VoronoiSweep::CellSides() const { return state->CellSides(); }

int32_t VoronoiSweep::MergedSiteCount() const { return state->MergedSiteCount(); }

int64_t VoronoiSweep::EdgesSoFar() const { return state->EdgesSoFar(); }

int32_t VoronoiSweep::SitesPassed() const { return state->SitesPassed(); }
