// Sources, masks and outputs through GDAL, end to end: no output replaces a file
// that a source or mask reads, whatever name reaches it (a folder opened as a
// dataset, a VRT, a sidecar); no FIFO beside a source blocks the run; no
// device or FIFO under an output name is replaced; a count the file claims
// allocates nothing; names that fit the system are written. Each row gives the
// command, its message and status, and the files the run may write: every other
// entry of the folder, inputs and earlier outputs, stays byte for byte.
#include <gdal.h>
#include <ogr_api.h>
#include <gtest/gtest.h>
#include <shapefil.h>
#include <sys/stat.h>

#include <cmath>
#include <memory>
#include <set>

#include "FolderFiles.h"
#include "PointMakers.h"
#include "ShapeFixtures.h"
#include "TestRows.h"
#include "ToolRun.h"

namespace {

const std::string Overwrite = "Output would overwrite the input! Can't proceed!\n";
// Long enough for any run here, under a memory checker too: only a run blocked
// on a FIFO waits for it, and ends by it.
constexpr unsigned Timeout = 300;

Points SomePoints() { return UniformPoints(20, {0, 0, 100, 100}, 7); }

void PointFile(const fs::path& work) { WritePoints(work / "pts", SomePoints()); }

// The points as text, each as WKT, one line a point.
void PointText(const fs::path& work) {
  std::string text = "WKT,ID\n";
  int id = 0;
  for (const auto& p : SomePoints()) {
    text += "\"POINT (" + std::to_string(p[0]) + " " + std::to_string(p[1]) + ")\"," + std::to_string(id++) + "\n";
  }
  WriteFile(work / "pts.csv", text);
}

// A GeoPackage of the points whose count of features claims 2^62.
void PointsClaimingTooMany(const fs::path& work) {
  GDALAllRegister();
  const std::string name = (work / "pts.gpkg").string();
  GDALDatasetH dataset = GDALCreate(GDALGetDriverByName("GPKG"), name.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  OGRLayerH layer = GDALDatasetCreateLayer(dataset, "pts", nullptr, wkbPoint, nullptr);
  for (const auto& p : SomePoints()) {
    OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    OGRGeometryH point = OGR_G_CreateGeometry(wkbPoint);
    OGR_G_SetPoint_2D(point, 0, p[0], p[1]);
    OGR_F_SetGeometryDirectly(feature, point);
    ASSERT_EQ(OGR_L_CreateFeature(layer, feature), OGRERR_NONE);
    OGR_F_Destroy(feature);
  }
  GDALClose(dataset);
  dataset = GDALOpenEx(name.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr);
  GDALDatasetExecuteSQL(dataset, "UPDATE gpkg_ogr_contents SET feature_count = 4611686018427387904", nullptr, nullptr);
  GDALClose(dataset);
}

void Fifo(const fs::path& entry) { ASSERT_EQ(mkfifo(entry.c_str(), 0644), 0); }

// A square around the points, clockwise as a shapefile's outer ring.
void SquareMask(const fs::path& work) {
  WriteShapes(work / "mask", SHPT_POLYGON, {Record{SHPT_POLYGON, {-1, -1, 101, 101, -1}, {-1, 101, 101, -1, -1}}});
}

struct SafetyCase {
  const char* name;
  void (*prepare)(const fs::path& work);
  std::vector<std::string> args;
  std::string err;
  int status;
  std::set<std::string> written;  // the entries the run may add or replace
};

void PrintTo(const SafetyCase& row, std::ostream* os) { *os << row.name; }

const std::string LongStem(246, 'a');  // with ".shp", 250 bytes
const std::string LongName(245, 'b');  // with ".geojson", 253 bytes

const SafetyCase Cases[] = {
    // Outputs over files a source or a mask reads, by other names.
    {"FolderSourceHoldsTheOutput", PointFile, {"-i", ".", "-o", "pts.shp"}, Overwrite, 1, {}},
    {"CellsIntoTheSourceFolder",
     [](const fs::path& w) {
       fs::create_directory(w / "in");
       PointFile(w / "in");
     },
     {"-cells", "-i", "in", "-o", "in/pts.shp"},
     "The cells' shapefile gets no attributes from a source read through GDAL; -f writes them: in\n" + Overwrite, 1, {}},
    {"VrtReadsTheOutput",
     [](const fs::path& w) {
       PointFile(w);
       WriteFile(w / "pts.vrt",
                 "<OGRVRTDataSource><OGRVRTLayer name=\"pts\">"
                 "<SrcDataSource relativeToVRT=\"1\">pts.shp</SrcDataSource></OGRVRTLayer></OGRVRTDataSource>\n");
     },
     {"-i", "pts.vrt", "-o", "pts.shp"}, Overwrite, 1, {}},
    {"ProjectionOfTheTextSource",
     [](const fs::path& w) {
       PointText(w);
       WriteFile(w / "pts.prj", "PROJCS[\"Local\",UNIT[\"Meter\",1.0]]");
     },
     {"-i", "pts.csv", "-o", "pts.shp"}, Overwrite, 1, {}},
    {"MaskIsTheOutput",
     [](const fs::path& w) {
       PointFile(w);
       SquareMask(w);
     },
     {"-i", "pts.shp", "-clip", "mask.shp", "-o", "mask.shp"}, Overwrite, 1, {}},
    // Outputs that are no regular files.
    {"OutputLinksToADevice",
     [](const fs::path& w) {
       PointFile(w);
       fs::create_symlink("/dev/null", w / "null.gpkg");
     },
     {"-f", "GPKG", "-i", "pts.shp", "-o", "null.gpkg"}, "Unable to open: null.gpkg\n", 1, {}},
    // The tool's standard output is a regular file here, which the link reaches
    // through /proc, as /dev/stdout does.
    {"OutputLinksThroughTheSystem",
     [](const fs::path& w) {
       PointFile(w);
       fs::create_symlink("/proc/self/fd/1", w / "out.gpkg");
     },
     {"-f", "GPKG", "-i", "pts.shp", "-o", "out.gpkg"}, "Unable to open: out.gpkg\n", 1, {}},
    {"OutputIsAFifo",
     [](const fs::path& w) {
       PointFile(w);
       Fifo(w / "out.gpkg");
     },
     {"-f", "GPKG", "-i", "pts.shp", "-o", "out.gpkg"}, "Unable to open: out.gpkg\n", 1, {}},
    {"StaleSidecarIsAFifo",
     [](const fs::path& w) {
       PointFile(w);
       Fifo(w / "out.prj");
     },
     {"-i", "pts.shp", "-o", "out.shp"}, "Unable to open: out.prj\n", 1, {}},
    // FIFOs that GDAL would open and wait on for good.
    {"SourceIsAFifo", [](const fs::path& w) { Fifo(w / "pts.geojson"); },
     {"-i", "pts.geojson", "-o", "out.shp"}, "Unable to open: pts.geojson\n", 1, {}},
    {"MaskIsAFifo",
     [](const fs::path& w) {
       PointFile(w);
       Fifo(w / "mask.gpkg");
     },
     {"-i", "pts.shp", "-clip", "mask.gpkg", "-o", "out.shp"}, "Unable to open: mask.gpkg\n", 1, {}},
    {"CodePageIsAFifo",
     [](const fs::path& w) {
       PointFile(w);
       Fifo(w / "pts.cpg");
     },
     {"-cells", "-f", "GPKG", "-i", "pts.shp", "-o", "out.gpkg"}, "Unable to open: pts.cpg\n", 1, {}},
    {"TextSourcesTypesAreAFifo",
     [](const fs::path& w) {
       PointText(w);
       Fifo(w / "pts.csvt");
     },
     {"-i", "pts.csv", "-o", "out.shp"}, "Unable to open: pts.csvt\n", 1, {}},
    {"FolderSourceHoldsAFifo",
     [](const fs::path& w) {
       fs::create_directory(w / "in");
       PointFile(w / "in");
       Fifo(w / "in" / "more.shp");
     },
     {"-i", "in", "-o", "out.shp"}, "Unable to open: in/more.shp\n", 1, {}},
    // Runs that are sound.
    {"CountClaimsTooMany", PointsClaimingTooMany, {"-i", "pts.gpkg", "-o", "out.shp"}, "", 0,
     {"out.shp", "out.shx", "out.dbf"}},
    {"NameStartsWithADash", PointFile, {"-f", "GPKG", "-i", "pts.shp", "-o", "./-dash.gpkg"}, "", 0, {"-dash.gpkg"}},
    {"HiddenName", PointFile, {"-f", "GPKG", "-i", "pts.shp", "-o", ".hidden.gpkg"}, "", 0, {".hidden.gpkg"}},
    {"LongestShapefileName", PointFile, {"-i", "pts.shp", "-o", LongStem + ".shp"}, "", 0,
     {LongStem + ".shp", LongStem + ".shx", LongStem + ".dbf"}},
    {"LongestGdalName", PointFile, {"-f", "GeoJSON", "-i", "pts.shp", "-o", LongName + ".geojson"}, "", 0,
     {LongName + ".geojson"}},
};

class GdalSafety : public testing::TestWithParam<SafetyCase> {};

TEST_P(GdalSafety, SaysWhatItDidAndTouchesNoOtherFile) {
  const SafetyCase& row = GetParam();
  ScratchDir scratch;
  row.prepare(scratch.Work());
  // An earlier output of the name refused must stay as it was.
  WriteFile(scratch.Work() / "out.shp", "earlier output");
  const auto before = FolderState(scratch.Work());
  ChildSetup setup;
  setup.timeoutSeconds = Timeout;
  const ProgramResult result = RunTool(row.args, scratch.Work(), setup);
  EXPECT_EQ(result.signal, 0) << "the run did not end by itself";
  EXPECT_EQ(result.err, row.err);
  EXPECT_EQ(result.status, row.status);
  auto after = FolderState(scratch.Work());
  for (const std::string& name : row.written) {
    EXPECT_EQ(after.count(name), 1u) << name << " was not written";
    after.erase(name);
  }
  auto kept = before;
  for (const std::string& name : row.written) kept.erase(name);
  EXPECT_EQ(after, kept);
}

INSTANTIATE_TEST_SUITE_P(Runs, GdalSafety, testing::ValuesIn(Cases), RowName());

// One value of each cell's input record, by its INPUT_FID, as GDAL reads the layer.
std::map<int, std::string> NamesByRecord(const fs::path& file) {
  std::map<int, std::string> names;
  GDALAllRegister();
  GDALDatasetH dataset = GDALOpenEx(file.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
  if (dataset == nullptr) return names;
  OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
  for (OGRFeatureH feature; (feature = OGR_L_GetNextFeature(layer)) != nullptr; OGR_F_Destroy(feature)) {
    names[OGR_F_GetFieldAsInteger(feature, OGR_F_GetFieldIndex(feature, "INPUT_FID"))] =
        OGR_F_GetFieldAsString(feature, OGR_F_GetFieldIndex(feature, "NAME"));
  }
  GDALClose(dataset);
  return names;
}

// A record flagged as deleted in the input's table: its point has a cell, and
// every writer copies its values with it.
TEST(GdalSafety, DeletedRecordIsCopiedByEveryWriter) {
  ScratchDir scratch;
  const Points points = SomePoints();
  WritePoints(scratch.Work() / "pts", points);
  DBFHandle table = DBFCreate(scratch.File("pts.dbf").c_str());
  ASSERT_EQ(DBFAddField(table, "NAME", FTString, 12, 0), 0);
  for (int record = 0; record < static_cast<int>(points.size()); ++record) {
    DBFWriteStringAttribute(table, record, 0, ("point " + std::to_string(record)).c_str());
  }
  DBFMarkRecordDeleted(table, 3, TRUE);
  DBFClose(table);
  ASSERT_EQ(RunTool({"-cells", "-i", "pts.shp", "-o", "cells.shp"}, scratch.Work()).status, 0);
  const ProgramResult gdal = RunTool({"-cells", "-f", "GPKG", "-i", "pts.shp", "-o", "cells.gpkg"}, scratch.Work());
  EXPECT_EQ(gdal.err, "");
  ASSERT_EQ(gdal.status, 0);
  const std::map<int, std::string> shapefile = NamesByRecord(scratch.Work() / "cells.shp");
  EXPECT_EQ(shapefile.size(), points.size());
  EXPECT_EQ(shapefile.at(3), "point 3");
  EXPECT_EQ(NamesByRecord(scratch.Work() / "cells.gpkg"), shapefile);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif

// Cutting 300 cells by a circle of 100000 vertices takes GEOS most of the run's
// memory: under ever smaller address-space limits (as `ulimit -v` sets) the run
// either finishes or says that memory ran out, never that the mask could not
// cut, until the program can no longer even start.
TEST(GdalSafety, MemoryRunningOutInGeosSaysSo) {
  if (std::getenv("CELLQUILL_TOOL_WRAPPER") != nullptr || UnderAddressSanitizer) {
    GTEST_SKIP() << "a memory checker needs more address space than the limits leave";
  }
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", UniformPoints(300, {0, 0, 1000, 1000}, 11));
  Record circle{SHPT_POLYGON, {}, {}};
  constexpr int Vertices = 100000;
  for (int k = 0; k <= Vertices; ++k) {
    const double turn = 2 * M_PI * (k % Vertices) / Vertices;  // clockwise: an outer ring
    circle.xs.push_back(500 + 450 * std::cos(turn));
    circle.ys.push_back(500 - 450 * std::sin(turn));
  }
  WriteShapes(scratch.Work() / "mask", SHPT_POLYGON, {circle});
  int outOfMemory = 0;
  for (size_t limit = 40 << 20; limit > 0; limit -= 1 << 20) {
    const ProgramResult start = RunTool({"-v"}, scratch.Work(), {0, {}, limit, {}, 0});
    if (start.status != 1 || start.out.find("cellquill") == std::string::npos) break;
    const ProgramResult result =
        RunTool({"-cells", "-i", "in.shp", "-clip", "mask.shp", "-o", "out.shp"}, scratch.Work(), {0, {}, limit, {}, 0});
    SCOPED_TRACE("address space limit " + std::to_string(limit));
    if (result.status != 0) {
      EXPECT_EQ(result.err, "Fatal error! Out of memory!\n");
      EXPECT_EQ(result.status, 1);
      ++outOfMemory;
    }
  }
  EXPECT_GT(outOfMemory, 0) << "no limit made memory run out";
}

}  // namespace
