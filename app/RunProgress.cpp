// RunProgress: the phases' shares of one GDALTermProgress bar.
#include "RunProgress.h"

#include <cpl_progress.h>

#include <algorithm>

#include "Console.h"

namespace {

bool shown = false;
bool finished = false;

struct Span {
  double start, share;
};
constexpr Span Spans[] = {{0.0, 0.1}, {0.1, 0.5}, {0.6, 0.4}};  // by Phase

}  // namespace

RunProgress::RunProgress(bool show) {
  shown = show;
  finished = false;
}

RunProgress::~RunProgress() {
  if (shown && !finished) OutputLine();
  shown = false;
}

void ShowProgress(Phase phase, double done) {
  if (!shown) return;
  const Span& span = Spans[static_cast<int>(phase)];
  const double whole = span.start + span.share * std::clamp(done, 0.0, 1.0);
  GDALTermProgress(whole, nullptr, nullptr);
  finished = whole >= 1.0;
}
