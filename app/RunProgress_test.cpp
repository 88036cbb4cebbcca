// The bar's ticks as a run drives it, counted through a bar that records them,
// and the line a message finds it on.
#include "RunProgress.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "Console.h"
#include "PointMakers.h"
#include "EdgeSink.h"
#include "VoronoiSweep.h"

namespace {

std::vector<double> drawn;

void RecordBar(double whole) { drawn.push_back(whole); }

// Standard error's text while it lives.
class CapturedErrors {
 public:
  CapturedErrors() : saved(std::cerr.rdbuf(text.rdbuf())) {}
  ~CapturedErrors() { std::cerr.rdbuf(saved); }
  std::string Text() const { return text.str(); }

 private:
  std::ostringstream text;
  std::streambuf* saved;
};

}  // namespace

// Records read, sites passed and records written each move the bar through a
// span of its own, one tick at a time: no phase holds it still, none skips.
TEST(RunProgress, EveryPhaseMovesTheBarTickByTick) {
  drawn.clear();
  {
    const CapturedErrors errors;
    const RunProgress progress(RecordBar);
    for (Phase phase : {Phase::Reading, Phase::Computing, Phase::Writing}) {
      for (int unit = 0; unit <= 1000; ++unit) ShowProgress(phase, unit / 1000.0);
    }
    EXPECT_EQ(errors.Text(), "");
  }
  ASSERT_EQ(drawn.size(), 41u);
  for (size_t tick = 0; tick < drawn.size(); ++tick) {
    EXPECT_GE(drawn[tick] * 40, static_cast<double>(tick)) << tick;
    EXPECT_LT(drawn[tick] * 40, static_cast<double>(tick + 1)) << tick;
  }
  EXPECT_EQ(drawn.back(), 1.0);
}

// The sweep counts the sites it has placed, to the sites left after merging, so
// a bar following it reaches the end of its span.
TEST(RunProgress, SweepCountsTheSitesPassed) {
  Points points = UniformPoints(5000, {0, 0, 1000, 1000}, 11);
  points.push_back(points[17]);
  std::vector<float> xs, ys;
  for (const Point& p : points) {
    xs.push_back(static_cast<float>(p[0]));
    ys.push_back(static_cast<float>(p[1]));
  }
  VoronoiSweep diagram;
  EdgeSink edges;
  ASSERT_TRUE(diagram.Generate(xs.data(), ys.data(), static_cast<int32_t>(xs.size()), 0, 1000, 0, 1000, edges));
  EXPECT_EQ(diagram.MergedSiteCount(), 1);
  EXPECT_EQ(diagram.SitesPassed(), 5000);
}

// A message ends the bar's open line before it starts, once; a finished bar, or
// none, leaves the message as it is, and a run that stops ends the line.
TEST(RunProgress, MessagesStartOnALineOfTheirOwn) {
  struct Case {
    const char* name;
    bool shown;
    double whole;  // the share of reading done before the message
    const char* expected;
  };
  for (const Case& c : {Case{"partway", true, 0.5, "\nWarning.\nWarning.\n"},
                        Case{"finished", true, -1, "Warning.\nWarning.\n"},
                        Case{"no bar", false, 0.5, "Warning.\nWarning.\n"}}) {
    drawn.clear();
    const CapturedErrors errors;
    {
      const RunProgress progress(c.shown ? RecordBar : nullptr);
      if (c.whole >= 0) {
        ShowProgress(Phase::Reading, c.whole);
      } else {
        ShowProgress(Phase::Writing, 1);
      }
      ErrorLine("Warning.");
      ErrorLine("Warning.");
    }
    EXPECT_EQ(errors.Text(), c.expected) << c.name;
  }
  {
    const CapturedErrors errors;
    {
      const RunProgress progress(RecordBar);
      ShowProgress(Phase::Computing, 0.5);
    }
    EXPECT_EQ(errors.Text(), "\n") << "stopped";
  }
}
