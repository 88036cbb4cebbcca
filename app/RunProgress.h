// RunProgress: GDAL's terminal progress ("0...10...20...") of a run with
// -progress, one bar over its three phases.
//
// Reading the input takes the first tenth of the bar, computing the diagram the
// next half (a tick as it starts and one as it ends: the sweep reports nothing
// on its way), writing the rest. The bar goes to standard error with the run's
// messages; a run that stops early ends the bar's line, so that its message
// starts on a line of its own. Without a shown RunProgress alive,
// ShowProgress does nothing.
#pragma once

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
