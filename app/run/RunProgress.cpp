// RunProgress: the phases' shares of one GDAL terminal bar.
#include "RunProgress.h"

#include <unistd.h>

#include <algorithm>
#include <new>
#include <cstdio>
#include <system_error>

#include "Console.h"
#include "Messages.h"

namespace {

void (*shownBar)(double) = nullptr;

struct Span {
  double start, share;
};
constexpr Span ShapefileSpans[] = {{0.0, 0.15}, {0.15, 0.4}, {0.55, 0.45}};  // by Phase
constexpr Span SlowWriterSpans[] = {{0.0, 0.15}, {0.15, 0.2}, {0.35, 0.65}};
const Span* spans = ShapefileSpans;

constexpr int Ticks = 40;  // of GDAL's bar: a dot or a figure each
int shownTick = -1;

// GDAL's bar goes to standard output, which belongs to -debug and to the
// caller's pipes; the run's bar goes where its messages go. It changes at 40
// ticks only, so standard output is lent to standard error just then. Below the
// whole, the bar's line stays open.
void ShowOnStandardError(double whole) {
  std::fflush(stdout);
  const int savedOutput = dup(STDOUT_FILENO);
  if (savedOutput < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    if (savedOutput >= 0) close(savedOutput);
    return;
  }
  shownBar(whole);
  std::fflush(stdout);
  dup2(savedOutput, STDOUT_FILENO);
  close(savedOutput);
  MarkErrorLineOpen(whole < 1.0);
}

}  // namespace

RunProgress::RunProgress(void (*bar)(double)) {
  shownBar = bar;
  shownTick = -1;
  spans = ShapefileSpans;
}

RunProgress::~RunProgress() {
  if (shownBar != nullptr) EndOpenErrorLine();
  shownBar = nullptr;
}

void WritingTakesLonger() { spans = SlowWriterSpans; }

std::unique_ptr<BackgroundLoop> FollowSweep(const VoronoiSweep& diagram, int64_t siteCount) {
  if (shownBar == nullptr || siteCount <= 0) return nullptr;
  // Without a thread the bar only waits for the sweep's end, as the run waits.
  try {
    return std::make_unique<BackgroundLoop>([&diagram, siteCount] {
      ShowProgress(Phase::Computing, static_cast<double>(diagram.SitesPassed()) / static_cast<double>(siteCount));
    });
  } catch (const std::system_error&) {
    return nullptr;
  }
}

void ShowProgress(Phase phase, double done) {
  if (shownBar == nullptr) return;
  const Span& span = spans[static_cast<int>(phase)];
  const double whole = span.start + span.share * std::clamp(done, 0.0, 1.0);
  const int tick = static_cast<int>(whole * Ticks);
  if (tick == shownTick) return;
  shownTick = tick;
  ShowOnStandardError(whole);
}

void ComputeDiagram(DiagramSink& diagram, const PointSet& points, int32_t* mergedSites) {
  const ClipRect& clip = points.clip;
  const auto count = static_cast<int32_t>(points.xs.size());
  ShowProgress(Phase::Computing, 0);
  VoronoiSweep sweep;
  bool generated = false;
  {
    const std::unique_ptr<BackgroundLoop> follow = FollowSweep(sweep, count);
    generated = sweep.Generate(points.xs.data(), points.ys.data(), count, clip.minX, clip.maxX, clip.minY, clip.maxY,
                               diagram);
  }
  if (!generated) throw std::bad_alloc();
  ShowProgress(Phase::Computing, 1);
  if (mergedSites != nullptr) {
    *mergedSites = sweep.MergedSiteCount();
  } else {
    ReportMerged(points, sweep.MergedSiteCount());
  }
}
