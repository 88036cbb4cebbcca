// The bar of a whole run: every tick once, and a warning on a line of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PointMakers.h"
#include "ShapeFixtures.h"
#include "ToolRun.h"

// The warning of merged points comes as the sweep ends: it ends the bar's line,
// and the bar goes on below it, whatever the writer.
TEST(Progress, WarningEndsTheBarsLine) {
  ScratchDir scratch;
  Points points = UniformPoints(3000, {0, 0, 1000, 1000}, 5);
  points.push_back(points[0]);
  WritePoints(scratch.Work() / "in", points);
  for (const std::vector<std::string>& format : {std::vector<std::string>{"-o", "out.shp"},
                                                 std::vector<std::string>{"-o", "cells.shp", "-cells"},
                                                 std::vector<std::string>{"-o", "out.gpkg", "-f", "GPKG"}}) {
    std::vector<std::string> args{"-i", "in.shp", "-progress"};
    args.insert(args.end(), format.begin(), format.end());
    const ProgramResult run = RunTool(args, scratch.Work());
    EXPECT_EQ(run.status, 0) << format[1];
    EXPECT_EQ(run.err, "0...10...20...30...40...50..\nMerged 1 coincident points.\n.60...70...80...90...100 - done.\n")
        << format[1];
  }
}
