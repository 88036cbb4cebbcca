// Damaged and foreign input files: the tool says what is wrong on standard
// error, ends with status 1, and leaves the folder as it found it, byte for byte.
#include <gtest/gtest.h>

#include "DamagedInputs.h"
#include "FolderFiles.h"
#include "TestRows.h"
#include "ToolRun.h"

namespace {

class DamagedFileTest : public testing::TestWithParam<DamagedInput> {};

// An earlier output of the output's name stays as it was, as does the input.
TEST_P(DamagedFileTest, StopsWithItsMessageAndWritesNothing) {
  ScratchDir scratch;
  GetParam().write(scratch.Work());
  for (const char* name : {"out.shp", "out.shx", "out.dbf"}) WriteFile(scratch.Work() / name, name);
  const auto before = FolderState(scratch.Work());

  const ProgramResult result = RunTool({"-i", "in.shp", "-o", "out.shp", "-sf", "10"}, scratch.Work());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, GetParam().message);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(FolderState(scratch.Work()), before);
}

INSTANTIATE_TEST_SUITE_P(Inputs, DamagedFileTest, testing::ValuesIn(DamagedInputs()), RowName());

}  // namespace
