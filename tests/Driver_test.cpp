// The tool's answers to its switches and to its input: standard output, standard
// error and exit status, compared exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CellquillVersion.h"
#include "FolderFiles.h"
#include "ShapeFixtures.h"
#include "TestRows.h"
#include "ToolRun.h"

namespace {

// The rows that expect this text expect it on standard error with nothing on standard output,
// while the version text is expected on standard output; both go with status 1. The comparison is
// exact, so the blanks before the line breaks after "bounds)" and "the" count too.
const std::string Usage =
    "Usage: cellquill [-v|-debug|-sf percent] input.shp output.shp\n"
    "\t-debug: Print additional information during processing.\n"
    "\t-v for Version Info\n"
    "\t-sf percent: Specify a \"margin\" (in percent of the shapefile's bounds) \n"
    "\t\tfor the diagram to use, otherwise the diagram won't exceed the \n"
    "\t\tdimensions of the shapefile, which might not be desirable.\n";

// The release line is spelled out here and not taken from CELLQUILL_VERSION_LINE. A new release
// therefore has to change both: the row VersionOpensNothing compares with this literal, and
// VersionIsTheBuildsRelease compares with the macro.
const std::string Version =
    "\n"
    " *** cellquill 0.91a, 16.07.2005 ***\n"
    "Utitility to generate a Voronoi diagram of a point shape (ESRI(tm) shapefile).\n"
    "cellquill by the cellquill developers, on shapefiles read and written by shapelib.\n"
    "Sweep-line generator VoronoiSweep: cellquill's own implementation\n"
    "\tof Fortune's algorithm on 32-bit floats.\n"
    "Switch table CmdLine: cellquill's own reader of switches\n"
    "\tand the words that follow them.\n";

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Infinity = std::numeric_limits<double>::infinity();

// Input fixtures, each written as "in" in the work folder.
using Fixture = void (*)(const fs::path& work);

// For rows that must end before any input is read, or on a file that does not exist. With "-v" it
// shows that the name after "-i" is not opened, since "Unable to open" would otherwise appear.
void NoInput(const fs::path&) {}

void TwoPoints(const fs::path& work) { WritePoints(work / "in", {{0, 0}, {4, 2}}); }

// The points sit at records 1 and 3 and the nulls at 0, 2 and 4. The expected messages carry these
// numbers, so they count records from zero in file order, not skipped ones.
void NullRecordsAmongPoints(const fs::path& work) {
  WriteShapes(work / "in", SHPT_POINT,
              {NullRecord(), PointAt(0, 0), NullRecord(), PointAt(4, 2), NullRecord()});
}

// A file with a shape type but no records is valid input: its row expects both streams to stay
// empty and status 0.
void EmptyPointFile(const fs::path& work) { WriteShapes(work / "in", SHPT_POINT, {}); }

void PointZFile(const fs::path& work) {
  WriteShapes(work / "in", SHPT_POINTZ, {Record{SHPT_POINTZ, {1}, {2}}});
}

void PointMFile(const fs::path& work) {
  WriteShapes(work / "in", SHPT_POINTM, {Record{SHPT_POINTM, {1}, {2}}});
}

void MultiPointFile(const fs::path& work) {
  WriteShapes(work / "in", SHPT_MULTIPOINT, {Record{SHPT_MULTIPOINT, {1, 3}, {2, 4}}});
}

// The one shape type in these fixtures that is refused; the Z, M and multipoint files pass
// silently with status 0.
void ArcFile(const fs::path& work) {
  WriteShapes(work / "in", SHPT_ARC, {Record{SHPT_ARC, {1, 3}, {2, 4}}});
}

// The last record is cut short, as a copy broken off in transfer would be.
void TruncatedLastRecord(const fs::path& work) {
  WritePoints(work / "in", {{0, 0}, {4, 2}, {1, 3}});
  // A point record takes 28 bytes: 8 of header, 4 of type and two doubles. Cutting 8 bytes takes
  // away the last y alone, while the .shx index still lists three records, so the error names
  // shape 2, the third one.
  fs::resize_file(work / "in.shp", fs::file_size(work / "in.shp") - 8);
}

// Points no float can hold, between good ones, in a header that says 0..4.
// NaN, infinity and 1e39, beyond floats, are no place.
void NonFinitePoints(const fs::path& work) {
  // Records 1, 3, 4 and 5 are each to be skipped with a message, for a bad x or a bad y; (0, 0)
  // and (4, 2) remain. 1e39 is finite as a double but above the largest float, about 3.4e38, so a
  // test for infinity made before the conversion would miss it.
  WritePoints(work / "in", {{0, 0}, {NaN, 1}, {4, 2}, {1, Infinity}, {1e39, 1}, {2, -1e39}});
  // The header has to be finite, because bad bounds end the run with "Invalid bounds in input
  // file!" and the per-record messages would not be seen. It is set after the points are written,
  // as it alters the existing file.
  SetHeaderBounds(work / "in", 0, 0, 4, 2);
}

void NaNHeaderBounds(const fs::path& work) {
  TwoPoints(work);
  // The points are good and only one bound is spoilt, so the refusal can come from nothing but the
  // header.
  SetHeaderBounds(work / "in", NaN, 0, 4, 2);
}

void InfiniteHeaderBounds(const fs::path& work) {
  TwoPoints(work);
  SetHeaderBounds(work / "in", 0, 0, 4, Infinity);
}

// Finite in double, but a 100 % margin of this width is no float.
void WidthBeyondFloatMargin(const fs::path& work) {
  // Each coordinate fits a float, whose limit is about 3.4e38, but the width is 4e38, and so is
  // the margin that "-sf 100" asks for in this fixture's row.
  WritePoints(work / "in", {{-2e38, 0}, {2e38, 1}});
}

// A header a billion billion times wider than its points: in the points' frame
// its far side is no float, and the run must not collapse the points instead.
void HeaderFarBeyondThePoints(const fs::path& work) {
  WritePoints(work / "in", {{0, 0}, {0.5, 1}, {1, 0.25}});
  // 1e60 is finite as a double, so a check for NaN and infinity on the header values as read would
  // let these bounds through.
  SetHeaderBounds(work / "in", 0, 0, 1e60, 1000);
}

// One run of the tool. The texts are whole streams, not excerpts, so an empty string demands
// silence on that stream.
struct DriverCase {
  const char* name;
  Fixture fixture;
  std::vector<std::string> args;
  std::string out;
  std::string err;
  int status;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DriverCase. Without it a failing row would be shown as raw bytes.
void PrintTo(const DriverCase& row, std::ostream* os) { *os << row.name; }

class DriverAnswers : public testing::TestWithParam<DriverCase> {};

TEST_P(DriverAnswers, WritesExactlyTheseLinesAndStatus) {
  const DriverCase& row = GetParam();
  ScratchDir scratch;
  // The fixture has to run before the tool, and in the same folder: the rows name their files
  // relative to it, as "in.shp".
  row.fixture(scratch.Work());
  const ProgramResult result = RunTool(row.args, scratch.Work());
  EXPECT_EQ(result.out, row.out);
  EXPECT_EQ(result.err, row.err);
  EXPECT_EQ(result.status, row.status);
}

// Some rows pin an order of checks. The margin warning comes before the complaint about the
// missing input name. An "-i" with no word after it counts as given with an empty name, so it ends
// in "Unable to open: " and not in "Input file name is missing". Words after "-debug" are passed
// over, and a file that can't be opened leaves standard output empty even in debug mode.
INSTANTIATE_TEST_SUITE_P(
    Driver, DriverAnswers,
    testing::Values(
        DriverCase{"NoWords", NoInput, {}, "", Usage, 1},
        DriverCase{"NamesWithoutSwitches", TwoPoints, {"in.shp", "out.shp"}, "", Usage, 1},
        DriverCase{"VersionOpensNothing", NoInput, {"-v", "-i", "in.shp"}, Version, "", 1},
        DriverCase{"NoInputSwitch", TwoPoints, {"-o", "out.shp"}, "",
                   "Input file name is missing. Can't proceed!\n", 1},
        DriverCase{"MarginWarningComesFirst", NoInput, {"-sf", "150"}, "",
                   "Wrong value for -sf. Will use '0'!\n"
                   "Input file name is missing. Can't proceed!\n",
                   1},
        DriverCase{"MissingFile", NoInput, {"-i", "nope.shp"}, "", "Unable to open: nope.shp\n", 1},
        DriverCase{"EmptyInputName", NoInput, {"-o", "out.shp", "-i"}, "", "Unable to open: \n", 1},
        DriverCase{"PointZ", PointZFile, {"-i", "in.shp", "-o", "out.shp"}, "", "", 0},
        DriverCase{"PointM", PointMFile, {"-i", "in.shp", "-o", "out.shp"}, "", "", 0},
        DriverCase{"MultiPoint", MultiPointFile, {"-i", "in.shp", "-o", "out.shp"}, "", "", 0},
        DriverCase{"Arc", ArcFile, {"-i", "in.shp", "-o", "out.shp"}, "",
                   "Only Point Shapes are supported!\n", 1},
        DriverCase{"NullRecordsSkipped", NullRecordsAmongPoints, {"-i", "in.shp", "-o", "out.shp"},
                   "",
                   "Skipping Node No. 0 (no Point!).\n"
                   "Skipping Node No. 2 (no Point!).\n"
                   "Skipping Node No. 4 (no Point!).\n",
                   0},
        DriverCase{"EmptyPointFile", EmptyPointFile, {"-i", "in.shp", "-o", "out.shp"}, "", "", 0},
        DriverCase{"DamagedRecord", TruncatedLastRecord, {"-i", "in.shp", "-o", "out.shp"}, "",
                   "Unable to read shape 2!\n", 1},
        DriverCase{"NonFinitePointsSkipped", NonFinitePoints, {"-i", "in.shp", "-o", "out.shp"},
                   "",
                   "Skipping Node No. 1 (invalid coordinates!).\n"
                   "Skipping Node No. 3 (invalid coordinates!).\n"
                   "Skipping Node No. 4 (invalid coordinates!).\n"
                   "Skipping Node No. 5 (invalid coordinates!).\n",
                   0},
        DriverCase{"NaNHeaderBounds", NaNHeaderBounds, {"-i", "in.shp", "-o", "out.shp"}, "",
                   "Invalid bounds in input file!\n", 1},
        DriverCase{"InfiniteHeaderBounds", InfiniteHeaderBounds, {"-i", "in.shp", "-o", "out.shp"},
                   "", "Invalid bounds in input file!\n", 1},
        DriverCase{"MarginBeyondFloats", WidthBeyondFloatMargin,
                   {"-sf", "100", "-i", "in.shp", "-o", "out.shp"}, "",
                   "Invalid bounds in input file!\n", 1},
        DriverCase{"HeaderFarBeyondThePoints", HeaderFarBeyondThePoints, {"-i", "in.shp", "-o", "out.shp"},
                   "", "Invalid bounds in input file!\n", 1},
        DriverCase{"RepeatedDebugWithWords", NoInput, {"-debug", "a", "-debug", "b", "-i", "x.shp"},
                   "", "Unable to open: x.shp\n", 1}),
    RowName());

// The version text names the release the build sets (CMakeLists.txt), which
// the package and the manual page carry too.
TEST(Driver, VersionIsTheBuildsRelease) {
  ScratchDir scratch;
  // Searching backwards from position 0 can match only at the start, so this is a "starts with"
  // test. The macro must expand to a string literal, because it is joined to its neighbours at
  // compile time.
  EXPECT_EQ(RunTool({"-v"}, scratch.Work()).out.rfind("\n" CELLQUILL_VERSION_LINE "\n", 0), 0u);
}

// Failures of the input phase leave no output behind.
TEST(Driver, InputFailuresCreateNoOutput) {
  // The three fixtures fail for different reasons: an unreadable record, bad bounds and an
  // unsupported shape type.
  for (Fixture fixture : {TruncatedLastRecord, NaNHeaderBounds, ArcFile}) {
    ScratchDir scratch;
    fixture(scratch.Work());
    // Listed after the fixture has written the input, so that a leftover output file or a vanished
    // input file would show as a difference.
    const std::vector<std::string> before = ListFiles(scratch.Work());
    EXPECT_EQ(RunTool({"-i", "in.shp", "-o", "out.shp"}, scratch.Work()).status, 1);
    EXPECT_EQ(ListFiles(scratch.Work()), before);
  }
}

// The debug dump of a Point file with a null record, line for line: the header,
// every record (the null one too), the margins, the separator and the edges. The
// one bisector, x + 0.5 y = 2.5, is open at both ends, so it is clipped twice from
// the rectangle's bottom (y -0.2) to its top (y 2.2).
TEST(Driver, DebugDumpIsExact) {
  ScratchDir scratch;
  WriteShapes(scratch.Work() / "in", SHPT_POINT, {PointAt(0, 0), NullRecord(), PointAt(4, 2)});
  // Ten percent of the 4 by 2 bounds gives margins of 0.4 and 0.2. On the bisector, y = -0.2 gives
  // x = 2.5 + 0.1 = 2.6, and y = 2.2 gives x = 2.5 - 1.1 = 1.4, the two ends in the expected
  // lines.
  const ProgramResult result =
      RunTool({"-debug", "-sf", "10", "-i", "in.shp", "-o", "out.shp"}, scratch.Work());
  // The column widths are part of the expected text, and Y in the coordinate lines is printed
  // without the three decimals of its neighbours. The file bounds stay at 0..4 and 0..2, without
  // the margin.
  EXPECT_EQ(result.out,
            "Shapefile Type: Point, # of Shapes: 3\n"
            "File Bounds: Min(x) =        0.000, Min(y) =        0.000, Min(z) =        0.000, "
            "Min(M) =        0.000\n"
            "\tMax(x) =        4.000, Max(y) =        2.000, Max(z) =        0.000, "
            "Max(M) =        0.000\n"
            "Shape: 0, Type: Point, Vertices: 1, Parts: 0\n"
            "\tBounds:\n"
            "\tMin(x):        0.000\n\tMin(y):        0.000\n\tMin(z):        0.000\n"
            "\tMin(M):        0.000\n\tMax(x):        0.000\n\tMax(y):        0.000\n"
            "\tMax(z):        0.000\n\tMax(M):        0.000\n"
            "\tCoordinates: X =        0.000, Y =            0, Z =        0.000, M =        0.000\n"
            "Shape: 1, Type: NullShape, Vertices: 0, Parts: 0\n"
            "\tBounds:\n"
            "\tMin(x):        0.000\n\tMin(y):        0.000\n\tMin(z):        0.000\n"
            "\tMin(M):        0.000\n\tMax(x):        0.000\n\tMax(y):        0.000\n"
            "\tMax(z):        0.000\n\tMax(M):        0.000\n"
            "Shape: 2, Type: Point, Vertices: 1, Parts: 0\n"
            "\tBounds:\n"
            "\tMin(x):        4.000\n\tMin(y):        2.000\n\tMin(z):        0.000\n"
            "\tMin(M):        0.000\n\tMax(x):        4.000\n\tMax(y):        2.000\n"
            "\tMax(z):        0.000\n\tMax(M):        0.000\n"
            "\tCoordinates: X =        4.000, Y =            2, Z =        0.000, M =        0.000\n"
            "Margin X: 0.4\n"
            "Margin Y: 0.2\n"
            "\n"
            "-------------------------------\n"
            "GOT Line (       2.600,       -0.200) \t--> (       1.400,        2.200)\n"
            "GOT Line (       2.600,       -0.200) \t--> (       1.400,        2.200)\n");
  // The null record appears in the dump on standard output and is still reported as skipped on
  // standard error.
  EXPECT_EQ(result.err, "Skipping Node No. 1 (no Point!).\n");
  EXPECT_EQ(result.status, 0);
}

// The margin percentage as read from "-sf", seen in the debug margin lines of a
// file whose bounds are 100 by 50.
struct MarginCase {
  const char* name;
  std::vector<std::string> marginWords;
  std::string marginLines;
  std::string err;
};

void PrintTo(const MarginCase& row, std::ostream* os) { *os << row.name; }

class MarginReading : public testing::TestWithParam<MarginCase> {};

TEST_P(MarginReading, GivesThisMarginAndWarning) {
  const MarginCase& row = GetParam();
  ScratchDir scratch;
  // With a width of 100 the X margin equals the percentage that was read, and the Y margin is half
  // of it: 7 gives 7 and 3.5.
  WritePoints(scratch.Work() / "in", {{0, 0}, {100, 50}});
  std::vector<std::string> args{"-debug", "-i", "in.shp", "-o", "out.shp"};
  // The margin words go last so that the row with a bare "-sf" really has no word after it; placed
  // earlier, it would be followed by another switch.
  args.insert(args.end(), row.marginWords.begin(), row.marginWords.end());
  const ProgramResult result = RunTool(args, scratch.Work());
  const size_t start = result.out.find("Margin X: ");
  // This must stop the test, since substr throws when its start lies beyond the end of the text.
  ASSERT_NE(start, std::string::npos) << result.out;
  // Only as many characters as expected are compared, so the edge lines that follow don't matter.
  // The line break closing each expected line keeps "0" from matching a longer number such as
  // "0.4".
  EXPECT_EQ(result.out.substr(start, row.marginLines.size()), row.marginLines);
  EXPECT_EQ(result.err, row.err);
  EXPECT_EQ(result.status, 0);
}

const std::string MarginWarning = "Wrong value for -sf. Will use '0'!\n";

// Numbers outside 0 to 100 give 0 with a warning, while "abc" and a missing word give 0 silently.
// Fractions are cut, not rounded: 12.7 gives 12 and 6. 4294967346 is 2^32 + 50, so a reader that
// kept just the low 32 bits would take it for a valid 50; the twenty digits exceed even a signed
// 64-bit integer.
INSTANTIATE_TEST_SUITE_P(
    Driver, MarginReading,
    testing::Values(
        MarginCase{"Absent", {}, "Margin X: 0\nMargin Y: 0\n", ""},
        MarginCase{"AboveHundred", {"-sf", "150"}, "Margin X: 0\nMargin Y: 0\n", MarginWarning},
        MarginCase{"Negative", {"-sf", "-5"}, "Margin X: 0\nMargin Y: 0\n", MarginWarning},
        MarginCase{"NotANumber", {"-sf", "abc"}, "Margin X: 0\nMargin Y: 0\n", ""},
        MarginCase{"FractionCut", {"-sf", "12.7"}, "Margin X: 12\nMargin Y: 6\n", ""},
        MarginCase{"PlusSign", {"-sf", "+50"}, "Margin X: 50\nMargin Y: 25\n", ""},
        MarginCase{"LeadingBlank", {"-sf", " 7"}, "Margin X: 7\nMargin Y: 3.5\n", ""},
        MarginCase{"Hundred", {"-sf", "100"}, "Margin X: 100\nMargin Y: 50\n", ""},
        MarginCase{"Zero", {"-sf", "0"}, "Margin X: 0\nMargin Y: 0\n", ""},
        MarginCase{"TwentyDigits", {"-sf", "12345678901234567890"}, "Margin X: 0\nMargin Y: 0\n",
                   MarginWarning},
        MarginCase{"WrapsTo50In32Bits", {"-sf", "4294967346"}, "Margin X: 0\nMargin Y: 0\n",
                   MarginWarning},
        MarginCase{"NoWord", {"-sf"}, "Margin X: 0\nMargin Y: 0\n", ""}),
    RowName());

}  // namespace
