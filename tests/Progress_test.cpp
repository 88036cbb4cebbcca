// The bar of a whole run: every tick once, and a warning on a line of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PointMakers.h"
#include "ShapeFixtures.h"
#include "ToolRun.h"

// The warning of merged points comes as the sweep ends: it ends the bar's line,
// and the bar goes on below it. A writer through GDAL has a larger share of the
// bar, so the sweep ends earlier on it.
TEST(Progress, WarningEndsTheBarsLine) {
  ScratchDir scratch;
  Points points = UniformPoints(3000, {0, 0, 1000, 1000}, 5);
  points.push_back(points[0]);
  WritePoints(scratch.Work() / "in", points);
  const std::string warning = "\nMerged 1 coincident points.\n";
  const std::string shapefileBar = "0...10...20...30...40...50.." + warning + ".60...70...80...90...100 - done.\n";
  const std::string gdalBar = "0...10...20...30.." + warning + ".40...50...60...70...80...90...100 - done.\n";
  struct Case {
    std::vector<std::string> output;
    std::string bar;
  };
  for (const Case& c : {Case{{"-o", "out.shp"}, shapefileBar},
                        Case{{"-o", "cells.shp", "-cells"}, shapefileBar},
                        Case{{"-o", "out.gpkg", "-f", "GPKG"}, gdalBar}}) {
    std::vector<std::string> args{"-i", "in.shp", "-progress"};
    args.insert(args.end(), c.output.begin(), c.output.end());
    const ProgramResult run = RunTool(args, scratch.Work());
    EXPECT_EQ(run.status, 0) << c.output[1];
    EXPECT_EQ(run.err, c.bar) << c.output[1];
  }
}
