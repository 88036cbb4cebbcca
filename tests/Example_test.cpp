// The bundled example: still the bytes its program writes, and a run on it gives
// edges a GIS reads in the example's projection.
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
