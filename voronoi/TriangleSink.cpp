// TriangleSink: a triangle per circle event, as the event names its sites.
#include "TriangleSink.h"

// A planar triangulation of n sites has fewer than 2n triangles; a circle of
// four or more sites adds none, as its events fan it.
void TriangleSink::Begin(const SweepFrame& frame) {
  triangles.clear();
  triangles.reserve(2 * static_cast<size_t>(frame.siteCount));
}

void TriangleSink::Vertex(const CircleEvent& event) {
  triangles.push_back(
      Triangle{{event.site[0]->number, event.site[1]->number, event.site[2]->number}, event.vertex->number});
}
