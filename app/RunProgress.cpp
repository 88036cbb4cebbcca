// RunProgress: the phases' shares of one GDAL terminal bar.
#include "RunProgress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "Console.h"

namespace {

void (*shownBar)(double) = nullptr;
bool finished = false;

struct Span {
  double start, share;
};
constexpr Span Spans[] = {{0.0, 0.1}, {0.1, 0.5}, {0.6, 0.4}};  // by Phase

constexpr int Ticks = 40;  // of GDAL's bar: a dot or a figure each
int shownTick = -1;

// GDAL's bar goes to standard output, which belongs to -debug and to the
// caller's pipes; the run's bar goes where its messages go. It changes at 40
// ticks only, so standard output is lent to standard error just then.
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
}

}  // namespace

RunProgress::RunProgress(void (*bar)(double)) {
  shownBar = bar;
  finished = false;
  shownTick = -1;
}

RunProgress::~RunProgress() {
  if (shownBar != nullptr && !finished) ErrorLine();
  shownBar = nullptr;
}


void ShowProgress(Phase phase, double done) {
  if (shownBar == nullptr) return;
  const Span& span = Spans[static_cast<int>(phase)];
  const double whole = span.start + span.share * std::clamp(done, 0.0, 1.0);
  const int tick = static_cast<int>(whole * Ticks);
  if (tick == shownTick) return;
  shownTick = tick;
  ShowOnStandardError(whole);
  finished = whole >= 1.0;
}
