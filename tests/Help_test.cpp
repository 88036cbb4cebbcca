// The help: "-h" and "--help" print it on standard output with status 0, with
// any other switches beside them, before anything is opened; its example command
// runs as written.
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

#include "FolderFiles.h"
#include "ShapeFixtures.h"
#include "TestRows.h"
#include "ToolRun.h"

namespace {

const fs::path ExamplesDir = EXAMPLES_DIR;

struct HelpCase {
  const char* name;
  std::vector<std::string> args;
};

void PrintTo(const HelpCase& row, std::ostream* os) { *os << row.name; }

class HelpWords : public testing::TestWithParam<HelpCase> {};

// Every row runs in a folder holding a good input, so a run that went on past
// the help would write an output set (or an error) and be seen.
TEST_P(HelpWords, PrintHelpAloneWithStatusZero) {
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", {{0, 0}, {4, 2}, {1, 3}});
  const std::vector<std::string> before = ListFiles(scratch.Work());
  const ProgramResult help = RunTool({"--help"}, scratch.Work());
  const ProgramResult result = RunTool(GetParam().args, scratch.Work());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, help.out);
  EXPECT_EQ(result.out.rfind("cellquill: ", 0), 0u) << result.out;
  EXPECT_EQ(ListFiles(scratch.Work()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Help, HelpWords,
    testing::Values(HelpCase{"Short", {"-h"}}, HelpCase{"Long", {"--help"}},
                    HelpCase{"BeforeVersion", {"-h", "-v"}},
                    HelpCase{"AfterVersion", {"-v", "--help"}},
                    HelpCase{"AfterInput", {"-i", "in.shp", "-h"}},
                    HelpCase{"WithAWholeRun", {"-debug", "-sf", "5", "-i", "in.shp", "-o",
                                               "out.shp", "--help"}},
                    HelpCase{"AsTheInputsWord", {"-i", "-h"}},
                    HelpCase{"WithWordsOfItsOwn", {"-h", "me", "please"}}),
    RowName());

// The help names what the usage text leaves out.
TEST(Help, NamesInputOutputMarginAndStatuses) {
  ScratchDir scratch;
  const std::string help = RunTool({"-h"}, scratch.Work()).out;
  for (const char* part : {"-i input.shp", "-o output.shp", "voronoi.shp", "-sf percent",
                           "-sf 10", "ID", "COMMENT", ".prj", "Exit status: 0", "1 for",
                           "-h, --help", "Example:"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
}

// The example the help gives, run as written beside the bundled example points.
TEST(Help, ExampleCommandRuns) {
  ScratchDir scratch;
  for (const char* extension : {".shp", ".shx", ".dbf", ".prj"}) {
    fs::copy_file(ExamplesDir / (std::string("points") + extension),
                  scratch.Work() / (std::string("points") + extension));
  }
  const std::string help = RunTool({"--help"}, scratch.Work()).out;
  const std::string marker = "Example:\n  cellquill ";
  const size_t start = help.find(marker);
  ASSERT_NE(start, std::string::npos) << help;
  std::istringstream command(help.substr(start + marker.size()));
  std::string line;
  std::getline(command, line);
  std::istringstream words(line);
  const std::vector<std::string> args{std::istream_iterator<std::string>(words), {}};

  const ProgramResult run = RunTool(args, scratch.Work());
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  const EdgeSet edges = ReadEdgeSet(scratch.Work() / "edges");
  EXPECT_TRUE(edges.opened);
  EXPECT_GT(edges.segments.size(), 0u);
}

// A switch that only looks like the help is no help: it changes nothing.
TEST(Help, OtherSwitchesKeepTheirMeaning) {
  ScratchDir scratch;
  const ProgramResult run = RunTool({"-help", "-H", "-i", "nope.shp"}, scratch.Work());
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Unknown switch -H is ignored.\nUnknown switch -help is ignored.\nUnable to open: nope.shp\n");
  EXPECT_EQ(run.status, 1);
}

// A typo is named and the run goes on as it would without it; the output is
// that of the run without the unknown switch, byte for byte.
struct TypoCase {
  const char* name;
  std::vector<std::string> typo;
  std::string warnings;
};

void PrintTo(const TypoCase& row, std::ostream* os) { *os << row.name; }

class UnknownSwitch : public testing::TestWithParam<TypoCase> {};

TEST_P(UnknownSwitch, IsNamedAndTheRunGoesOn) {
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", {{0, 0}, {4, 2}, {1, 3}, {5, 5}});
  ASSERT_EQ(RunTool({"-i", "in.shp", "-o", "plain.shp"}, scratch.Work()).status, 0);
  std::vector<std::string> args{"-i", "in.shp", "-o", "typo.shp"};
  args.insert(args.end(), GetParam().typo.begin(), GetParam().typo.end());
  const ProgramResult run = RunTool(args, scratch.Work());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, GetParam().warnings);
  for (const char* extension : {".shp", ".shx", ".dbf"}) {
    EXPECT_EQ(ReadFile(scratch.Work() / (std::string("plain") + extension)),
              ReadFile(scratch.Work() / (std::string("typo") + extension)))
        << extension;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Help, UnknownSwitch,
    testing::Values(TypoCase{"CellsMisspelt", {"-cell"}, "Unknown switch -cell is ignored.\n"},
                    TypoCase{"ClipMisspelt", {"-clp", "mask.shp"}, "Unknown switch -clp is ignored.\n"},
                    TypoCase{"FormatInUpperCase", {"-F", "GPKG"}, "Unknown switch -F is ignored.\n"},
                    TypoCase{"Two", {"-x", "--fid"},
                             "Unknown switch --fid is ignored.\nUnknown switch -x is ignored.\n"}),
    RowName());

// --version ends the run with status 0; -v keeps its status 1; both print the
// same text and write nothing.
TEST(Help, VersionSwitches) {
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", {{0, 0}, {4, 2}, {1, 3}});
  const ProgramResult shortForm = RunTool({"-v", "-i", "in.shp"}, scratch.Work());
  const ProgramResult longForm = RunTool({"--version", "-i", "in.shp"}, scratch.Work());
  EXPECT_EQ(shortForm.status, 1);
  EXPECT_EQ(longForm.status, 0);
  EXPECT_NE(longForm.out.find("cellquill"), std::string::npos) << longForm.out;
  EXPECT_EQ(longForm.out, shortForm.out);
  EXPECT_EQ(longForm.err, "");
  EXPECT_EQ(ListFiles(scratch.Work()), (std::vector<std::string>{"in.shp", "in.shx"}));
}

}  // namespace
