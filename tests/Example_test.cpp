// The bundled example: its points and its coast still the bytes their program
// writes, a run on the points gives edges a GIS reads in the example's
// projection, and the coast is a mask that leaves some of the points in the sea.
#include <gtest/gtest.h>

#include "FolderFiles.h"
#include "ToolRun.h"

namespace {

const fs::path ExamplesDir = EXAMPLES_DIR;

TEST(Example, ProgramWritesTheCommittedFiles) {
  ScratchDir scratch;
  const ProgramResult made = RunProgram(MAKE_EXAMPLE_BINARY, {"points"}, scratch.Work());
  ASSERT_EQ(made.status, 0) << made.err;
  for (const char* file : {"points.shp", "points.shx", "points.dbf", "points.prj"}) {
    EXPECT_TRUE(ReadFile(scratch.Work() / file) == ReadFile(ExamplesDir / file)) << file;
  }
}

TEST(Example, ProgramWritesTheCommittedCoast) {
  ScratchDir scratch;
  const ProgramResult made = RunProgram(MAKE_EXAMPLE_BINARY, {"-coast", "coast"}, scratch.Work());
  ASSERT_EQ(made.status, 0) << made.err;
  for (const char* file : {"coast.shp", "coast.shx", "coast.prj"}) {
    EXPECT_TRUE(ReadFile(scratch.Work() / file) == ReadFile(ExamplesDir / file)) << file;
  }
  EXPECT_EQ(ReadFile(ExamplesDir / "coast.prj"), ReadFile(ExamplesDir / "points.prj"));
}

// The tool takes the coast as a mask (every polygon valid by GEOS) and finds
// points in the sea, whose cells it leaves out.
TEST(Example, CoastLeavesPointsInTheSea) {
  ScratchDir scratch;
  const ProgramResult run =
      RunTool({"-cells", "-clip", (ExamplesDir / "coast.shp").string(), "-i",
               (ExamplesDir / "points.shp").string(), "-o", "cells.shp"},
              scratch.Work());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "No cell inside the clip area for 40 points.\n");
}

TEST(Example, EdgesLandInTheExampleProjection) {
  ScratchDir scratch;
  const ProgramResult run = RunTool(
      {"-sf", "5", "-i", (ExamplesDir / "points.shp").string(), "-o", "edges.shp"},
      scratch.Work());
  ASSERT_EQ(run.err, "");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(ReadFile(scratch.Work() / "edges.prj"), ReadFile(ExamplesDir / "points.prj"));
  const ProgramResult info =
      RunProgram(OGRINFO_BINARY, {"-al", "-so", "edges.shp"}, scratch.Work());
  EXPECT_NE(info.out.find("Geometry: Line String\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("UTM zone 33N"), std::string::npos) << info.out;
}

}  // namespace
