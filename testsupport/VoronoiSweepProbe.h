// Test access to the generator's internal operations. A probe prepares the
// object as Generate would (sites, bounds, pools, rectangle) without sweeping,
// so each operation can be driven on records built by hand. A sweep the probe
// runs hands its output to `edges`.
#pragma once

#include <vector>

#include "EdgeSink.h"
#include "VoronoiSweep.h"

struct EventPoint {
  float x;
  float y;
};

struct VoronoiSweepProbe {
  VoronoiSweep sweep;

  // Sites given as {x, y} pairs; the rectangle as min x, max x, min y, max y.
  explicit VoronoiSweepProbe(const std::vector<std::pair<float, float>>& points = {{0, 0}, {1, 1}},
                             float minX = -10, float maxX = 10, float minY = -10, float maxY = 10) {
    std::vector<float> xs, ys;
    for (const auto& p : points) {
      xs.push_back(p.first);
      ys.push_back(p.second);
    }
    sweep.ReleaseAll();
    sweep.PrepareSites(xs.data(), ys.data(), static_cast<int32_t>(xs.size()), minX, maxX, minY, maxY);
  }

  Vertex* NewVertex(float x, float y) { return sweep.NewVertex(x, y, nullptr, nullptr, nullptr); }

  Bisector* Bisect(Site* s1, Site* s2) { return sweep.Bisect(s1, s2); }
  Vertex* Intersect(HalfEdge* el1, HalfEdge* el2) { return sweep.Intersect(el1, el2); }
  // The float meeting point of the two half-edges' bisectors, or null where the
  // float computation sees none.
  const Site* FloatMeeting(const HalfEdge* el1, const HalfEdge* el2) {
    meeting = Site{{0, 0, -1}, 0};
    return sweep.FloatMeeting(el1, el2, meeting.x, meeting.y) ? &meeting : nullptr;
  }
  Site meeting{};
  bool IsRightOf(const HalfEdge* he, const Site* p) const { return sweep.IsRightOf(he, p); }

  bool InitEventQueue() { return sweep.events.Reset(4 * sweep.sqrtSiteCount); }
  // A hand-made event whose circle's top is its priority, exactly.
  void InsertEvent(HalfEdge* he, Vertex* v, float priority) { sweep.InsertEvent(he, v, priority, exact::CircleTop{priority, 0}); }
  void DeleteEvent(HalfEdge* he) { sweep.DeleteEvent(he); }
  // The first event's vertex x and float priority.
  EventPoint MinEventPoint() const { return EventPoint{sweep.events.First().x, sweep.events.First().y}; }
  HalfEdge* ExtractMinEvent() {
    HalfEdge* first = sweep.events.First().halfEdge;
    sweep.TakeEvent(first);
    return first;
  }
  int EventCount() const { return sweep.events.Count(); }
  static const Site* RowEnd(const Site* row, const Site* end) { return VoronoiSweep::RowEnd(row, end); }

  bool Sweep() {
    sweep.sink = &edges;
    return sweep.Sweep();
  }
  EdgeSink edges;
  void SetSqrtSiteCount(int32_t value) { sweep.sqrtSiteCount = value; }
};
