// The output file set: diagrams known by hand read back through shapelib and
// GDAL's ogrinfo, the naming rules, the sidecar files, and the ways the output
// can be refused (faults of the disk and of the files around it are in
// OutputFaults_test.cpp).
#include <gtest/gtest.h>

#include "FolderFiles.h"
#include "ShapeFixtures.h"
#include "TestRows.h"
#include "ToolRun.h"

namespace {

const std::string TableFields = "ID N 10.0; COMMENT C 64.0; ";

struct DiagramCase {
  const char* name;
  Points points;
  std::vector<Segment> edges;  // any order and direction
};

void PrintTo(const DiagramCase& row, std::ostream* os) { *os << row.name; }

class KnownDiagram : public testing::TestWithParam<DiagramCase> {};

TEST_P(KnownDiagram, IsWrittenAsArcShapesWithTheirRecords) {
  const DiagramCase& row = GetParam();
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", row.points);
  const ProgramResult result = RunTool({"-i", "in.shp", "-o", "out.shp"}, scratch.Work());
  ASSERT_EQ(result.err, "");
  ASSERT_EQ(result.status, 0);

  const EdgeSet set = ReadEdgeSet(scratch.Work() / "out");
  ASSERT_TRUE(set.opened);
  EXPECT_EQ(set.shapeType, SHPT_ARC);
  EXPECT_TRUE(set.allOnePartTwoVertices);
  EXPECT_EQ(Describe(Unordered(set.segments)), Describe(Unordered(row.edges)));
  EXPECT_EQ(set.fields, TableFields);
  ASSERT_EQ(set.ids.size(), row.edges.size());
  for (size_t k = 0; k < set.ids.size(); ++k) {
    EXPECT_EQ(set.ids[k], static_cast<int>(k));
    EXPECT_EQ(set.comments[k], "No Comment");
  }

  // A real GIS reader sees a line layer with these fields and features.
  const ProgramResult info = RunProgram(OGRINFO_BINARY, {"-al", "-so", "out.shp"}, scratch.Work());
  ASSERT_EQ(info.status, 0) << "ogrinfo (Debian's gdal-bin) must be installed\n" << info.err;
  for (const std::string& line :
       {std::string("Geometry: Line String\n"),
        "Feature Count: " + std::to_string(row.edges.size()) + "\n",
        
        // Ten digits can exceed 32 bits, so GDAL reads the field as a 64-bit integer.
        std::string("ID: Integer64 (10.0)\n"), std::string("COMMENT: String (64.0)\n")}) {
    EXPECT_NE(info.out.find(line), std::string::npos) << line << "not in:\n" << info.out;
  }
}

// Each open bisector is handed out once per half-edge still on the sweep's beach
// line, so the bisectors of two sites, and of sites on one line, come twice; the
// opposite corners of a square meet in one point and give a segment of length 0.
INSTANTIATE_TEST_SUITE_P(
    EdgeOutput, KnownDiagram,
    testing::Values(
        DiagramCase{"NoPoints", {}, {}},
        DiagramCase{"OnePoint", {{1, 1}}, {}},
        DiagramCase{"TwoPoints", {{0, 0}, {4, 2}}, {{2.5, 0, 1.5, 2}, {2.5, 0, 1.5, 2}}},
        DiagramCase{"Triangle", {{0, 0}, {4, 0}, {0, 4}},
                    {{2, 0, 2, 2}, {0, 2, 2, 2}, {2, 2, 4, 4}}},
        DiagramCase{"SquareCorners", {{0, 0}, {4, 0}, {0, 4}, {4, 4}},
                    {{2, 0, 2, 2}, {2, 2, 2, 4}, {0, 2, 2, 2}, {2, 2, 4, 2}, {2, 2, 2, 2}}},
        DiagramCase{"Collinear", {{0, 0}, {2, 2}, {4, 4}},
                    {{0, 2, 2, 0}, {0, 2, 2, 0}, {2, 4, 4, 2}, {2, 4, 4, 2}}}),
    RowName());

// Which files one run leaves in its folder, for each way of naming the output.
struct NamingCase {
  const char* name;
  std::vector<std::string> outputWords;
  std::vector<std::string> files;  // sorted; the input is in.shp and in.shx
  bool warned;
};

void PrintTo(const NamingCase& row, std::ostream* os) { *os << row.name; }

class OutputNaming : public testing::TestWithParam<NamingCase> {};

TEST_P(OutputNaming, CreatesTheseFiles) {
  const NamingCase& row = GetParam();
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", {{0, 0}, {4, 2}});
  fs::create_directory(scratch.Work() / "sub");
  std::vector<std::string> args{"-i", "in.shp"};
  args.insert(args.end(), row.outputWords.begin(), row.outputWords.end());
  const ProgramResult result = RunTool(args, scratch.Work());
  EXPECT_EQ(result.err,
            row.warned ? "Output File has wrong format! Will use 'voronoi.shp' instead!\n" : "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ListFiles(scratch.Work()), row.files);
}

const std::vector<std::string> FallbackSet{"in.shp", "in.shx", "voronoi.dbf", "voronoi.shp",
                                           "voronoi.shx"};

INSTANTIATE_TEST_SUITE_P(
    EdgeOutput, OutputNaming,
    testing::Values(
        NamingCase{"NoOutputSwitch", {}, FallbackSet, true},
        NamingCase{"OutputSwitchAlone", {"-o"}, FallbackSet, true},
        NamingCase{"NoDot", {"-o", "out"}, FallbackSet, true},
        NamingCase{"DotFirst", {"-o", ".shp"}, FallbackSet, true},
        // shapelib would write sub/.shp, sub/.shx and sub/.dbf.
        NamingCase{"DotFirstInAFolder", {"-o", "sub/.shp"}, FallbackSet, true},
        // Only a '.' in the file's own name marks an extension: no table "run.dbf"
        // beside a shapefile "run.2/edges.shp".
        NamingCase{"DotOnlyInAFolderName", {"-o", "run.2/edges"}, FallbackSet, true},
        NamingCase{"TwoDots", {"-o", "map.part.shp"},
                   {"in.shp", "in.shx", "map.part.dbf", "map.part.shp", "map.part.shx"}, false},
        NamingCase{"OtherExtension", {"-o", "out.txt"},
                   {"in.shp", "in.shx", "out.dbf", "out.shp", "out.shx"}, false},
        NamingCase{"TrailingDot", {"-o", "out."},
                   {"in.shp", "in.shx", "out.dbf", "out.shp", "out.shx"}, false}),
    RowName());

// Runs that must fail: the message, status 1 and the files left in the folder.
// "{work}" in a word stands for the absolute path of the work folder.
struct FailureCase {
  const char* name;
  void (*prepare)(const fs::path& work);
  std::vector<std::string> args;
  std::string err;
  std::vector<std::string> files;
};

void PrintTo(const FailureCase& row, std::ostream* os) { *os << row.name; }

void InputWithTable(const fs::path& work) {
  WritePoints(work / "in", {{0, 0}, {4, 2}});
  WriteFile(work / "in.dbf", "attributes");
}

void FileInTheWay(const fs::path& work) {
  InputWithTable(work);
  WriteFile(work / "file.txt", "");
}

void FolderInTheWayOfTable(const fs::path& work) {
  InputWithTable(work);
  fs::create_directories(work / "out.dbf");
  WriteFile(work / "out.dbf" / "keep", "");
}

void LinkToWork(const fs::path& work) {
  InputWithTable(work);
  fs::create_directory_symlink(".", work / "link");
}

// The diagram of these points would warn of the merged one: a refusal without
// that warning came before the diagram was computed.
void InputWithCoincidentPoints(const fs::path& work) {
  WritePoints(work / "in", {{0, 0}, {4, 2}, {4, 2}});
  WriteFile(work / "in.dbf", "attributes");
}

void InputNamedLikeFallback(const fs::path& work) {
  WritePoints(work / "voronoi", {{0, 0}, {4, 2}});
}

class OutputFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(OutputFailure, EndsWithMessageAndStatusOne) {
  const FailureCase& row = GetParam();
  ScratchDir scratch;
  row.prepare(scratch.Work());
  const std::string inputBefore = ReadFile(scratch.Work() / "in.shp");
  std::vector<std::string> args;
  for (std::string word : row.args) {
    const size_t at = word.find("{work}");
    if (at != std::string::npos) word.replace(at, 6, scratch.Work().string());
    args.push_back(word);
  }
  const ProgramResult result = RunTool(args, scratch.Work());
  std::string err = row.err;
  const size_t at = err.find("{work}");
  if (at != std::string::npos) err.replace(at, 6, scratch.Work().string());
  EXPECT_EQ(result.err, err);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(ListFiles(scratch.Work()), row.files);
  EXPECT_EQ(ReadFile(scratch.Work() / "in.shp"), inputBefore);
}

const std::string Overwrite = "Output would overwrite the input! Can't proceed!\n";

INSTANTIATE_TEST_SUITE_P(
    EdgeOutput, OutputFailure,
    testing::Values(
        FailureCase{"FolderMissing", InputWithTable, {"-i", "in.shp", "-o", "nodir/out.shp"},
                    "Unable to open: nodir/out.shp\n", {"in.dbf", "in.shp", "in.shx"}},
        FailureCase{"FolderIsAFile", FileInTheWay, {"-i", "in.shp", "-o", "file.txt/out.shp"},
                    "Unable to open: file.txt/out.shp\n",
                    {"file.txt", "in.dbf", "in.shp", "in.shx"}},
        FailureCase{"FolderNotWritable", InputWithTable,
                    {"-i", "in.shp", "-o", "/proc/cellquill-out.shp"},
                    "Unable to open: /proc/cellquill-out.shp\n", {"in.dbf", "in.shp", "in.shx"}},
        FailureCase{"TableNotCreatable", FolderInTheWayOfTable, {"-i", "in.shp", "-o", "out.shp"},
                    "Can't create DBF-File!\n", {"in.dbf", "in.shp", "in.shx", "out.dbf/keep"}},
        FailureCase{"SameName", InputWithTable, {"-i", "in.shp", "-o", "in.shp"}, Overwrite,
                    {"in.dbf", "in.shp", "in.shx"}},
        FailureCase{"TableOntoInputTable", InputWithTable, {"-i", "in.shp", "-o", "in.txt"},
                    Overwrite, {"in.dbf", "in.shp", "in.shx"}},
        FailureCase{"AbsoluteAgainstRelative", InputWithTable,
                    {"-i", "in.shp", "-o", "{work}/in.shp"}, Overwrite,
                    {"in.dbf", "in.shp", "in.shx"}},
        FailureCase{"ThroughFolderLink", LinkToWork, {"-i", "in.shp", "-o", "link/in.x"},
                    Overwrite, {"in.dbf", "in.shp", "in.shx"}},
        FailureCase{"RefusedBeforeTheDiagram", InputWithCoincidentPoints,
                    {"-i", "in.shp", "-o", "in.shp"}, Overwrite, {"in.dbf", "in.shp", "in.shx"}},
        FailureCase{"FallbackOntoInput", InputNamedLikeFallback, {"-i", "voronoi.shp"},
                    "Output File has wrong format! Will use 'voronoi.shp' instead!\n" + Overwrite,
                    {"voronoi.shp", "voronoi.shx"}}),
    RowName());

TEST(EdgeOutput, CoincidentPointsAreMergedWithAWarning) {
  ScratchDir scratch;
  // The points at (1, 1.00000001) only coincide with (1, 1) once rounded to a
  // float, and are told apart from those that coincide as read.
  WritePoints(scratch.Work() / "in", {{0, 0}, {1, 1.00000001}, {0, 0}, {1, 1}, {1, 1.00000001}, {0, 0}});
  const ProgramResult result = RunTool({"-i", "in.shp", "-o", "out.shp"}, scratch.Work());
  EXPECT_EQ(result.err,
            "Merged 3 coincident points.\n"
            "Merged 1 distinct points that fall on one 32-bit float position with another point.\n");
  EXPECT_EQ(result.status, 0);
  const EdgeSet set = ReadEdgeSet(scratch.Work() / "out");
  EXPECT_EQ(Describe(Unordered(set.segments)), Describe({{0, 1, 1, 0}, {0, 1, 1, 0}}));
}

TEST(EdgeOutput, ProjectionIsCopiedByteForByte) {
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", {{0, 0}, {4, 2}});
  const char bytes[] = "PROJCS[\"Local\",UNIT[\"Meter\",1.0]]\r\n\0tail";
  const std::string projection(bytes, sizeof bytes - 1);
  WriteFile(scratch.Work() / "in.prj", projection);
  WriteFile(scratch.Work() / "out.prj", "stale projection of an earlier run");
  ASSERT_EQ(RunTool({"-i", "in.shp", "-o", "out.txt"}, scratch.Work()).status, 0);
  EXPECT_EQ(ReadFile(scratch.Work() / "out.prj"), projection);
  EXPECT_EQ(ReadFile(scratch.Work() / "in.prj"), projection);
}

// shapelib opens IN.SHP when in.shp is missing; the projection is found the same
// way and written under the output's lower-case name.
TEST(EdgeOutput, UpperCaseProjectionIsCopied) {
  ScratchDir scratch;
  WritePoints(scratch.Work() / "IN", {{0, 0}, {4, 2}});
  fs::rename(scratch.Work() / "IN.shp", scratch.Work() / "IN.SHP");
  fs::rename(scratch.Work() / "IN.shx", scratch.Work() / "IN.SHX");
  WriteFile(scratch.Work() / "IN.PRJ", "PROJCS[\"Local\"]");
  WriteFile(scratch.Work() / "out.prj", "stale projection of an earlier run");
  ASSERT_EQ(RunTool({"-i", "IN.SHP", "-o", "out.shp"}, scratch.Work()).status, 0);
  EXPECT_EQ(ReadFile(scratch.Work() / "out.prj"), "PROJCS[\"Local\"]");
}

// Sidecars of an earlier output would describe the new one wrongly: GDAL would
// filter by a stale spatial index. Other files stay.
TEST(EdgeOutput, StaleSidecarsAreRemoved) {
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", {{0, 0}, {4, 2}});
  for (const char* name : {"out.qix", "out.sbn", "out.SBX", "out.cpg", "out.PRJ", "out.txt", "other.qix"}) {
    WriteFile(scratch.Work() / name, "earlier");
  }
  ASSERT_EQ(RunTool({"-i", "in.shp", "-o", "out.shp"}, scratch.Work()).status, 0);
  EXPECT_EQ(ListFiles(scratch.Work()),
            (std::vector<std::string>{"in.shp", "in.shx", "other.qix", "out.dbf", "out.shp",
                                      "out.shx", "out.txt"}));
}

TEST(EdgeOutput, StaleProjectionIsRemoved) {
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", {{0, 0}, {4, 2}});
  WriteFile(scratch.Work() / "out.prj", "stale projection of an earlier run");
  ASSERT_EQ(RunTool({"-i", "in.shp", "-o", "out.shp"}, scratch.Work()).status, 0);
  EXPECT_EQ(ListFiles(scratch.Work()),
            (std::vector<std::string>{"in.shp", "in.shx", "out.dbf", "out.shp", "out.shx"}));
}

}  // namespace
