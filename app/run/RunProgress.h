// RunProgress: GDAL's terminal progress ("0...10...20...") of a run with
// -progress, one bar over its three phases.
//
// Reading the input takes the first 15 % of the bar, by records read; computing
// the diagram the next 40 %, by sites the sweep has passed (followed from
// another thread while the sweep runs: FollowSweep); writing the rest, by
// records written. Those shares are near the phases' shares of the time for a
// shapefile, so no phase holds the bar still for long; a writer through GDAL,
// slower, takes a larger share (WritingTakesLonger). The bar goes to standard error with the
// run's messages; while its line is open, a message first ends it (Console), so
// that every message starts on a line of its own, and so does a run that stops
// early. Without a shown RunProgress alive, ShowProgress does nothing.
//
// ComputeDiagram computes the diagram of the run's points, in the rectangle
// they clip to, into the writer's sink, as every writer of the run computes
// it, with the bar following the sites the sweep passes; points the sweep
// merged are noted ("Merged N coincident points." for those that coincide as
// read, "Merged N distinct points ..." for those only floats merged), or, when
// `mergedSites` is given, counted there for the caller to note or not. Memory running out in the sweep throws
// std::bad_alloc, as everywhere in the run.
#pragma once

#include <cstdint>
#include <memory>

#include "BackgroundLoop.h"
#include "PointSet.h"
#include "DiagramSink.h"
#include "VoronoiSweep.h"

enum class Phase { Reading, Computing, Writing };

class RunProgress {
 public:
  // `bar` draws GDAL's bar at a share of the whole to standard output; null
  // shows none.
  explicit RunProgress(void (*bar)(double whole));
  ~RunProgress();
  RunProgress(const RunProgress&) = delete;
  RunProgress& operator=(const RunProgress&) = delete;
};

// `done` is the share of the phase done, from 0 to 1.
void ShowProgress(Phase phase, double done);

// Gives writing 65 % of the bar and computing 20 %, before the diagram is
// computed.
void WritingTakesLonger();

// While the returned loop lives, the bar follows the sites the sweep of
// `diagram` has passed, of `siteCount`, through the computing phase, about every
// millisecond from a thread of its own; null, and no thread, without a shown
// bar. Nothing else may show progress or write to standard error meanwhile.
std::unique_ptr<BackgroundLoop> FollowSweep(const VoronoiSweep& diagram, int64_t siteCount);

void ComputeDiagram(DiagramSink& diagram, const PointSet& points, int32_t* mergedSites = nullptr);
