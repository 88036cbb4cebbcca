// Where the data meets a GIS: output formats chosen by name, feature ids that
// join back to the source, layers picked by name, datasets of the user's never
// replaced unasked, coordinate systems compared as systems and text read back
// as GDAL reads it. Every case runs the built tool and reads its output with
// GDAL or ogrinfo/ogr2ogr.
#include <gdal.h>
#include <ogr_api.h>
#include <gtest/gtest.h>
#include <shapefil.h>

#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "FolderFiles.h"
#include "ShapeFixtures.h"
#include "TestRows.h"
#include "ToolRun.h"

namespace {

struct CloseDataset {
  void operator()(void* dataset) const { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<void, CloseDataset>;

Dataset OpenVector(const fs::path& file) {
  static const bool registered = [] {
    GDALAllRegister();
    return true;
  }();
  (void)registered;
  return Dataset(GDALOpenEx(file.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
}

// The driver GDAL opens the file with, "" when it opens none.
std::string DriverOf(const fs::path& file) {
  const Dataset dataset = OpenVector(file);
  return dataset == nullptr ? "" : GDALGetDriverShortName(GDALGetDatasetDriver(dataset.get()));
}

// The names of the file's layers, in GDAL's order.
std::vector<std::string> LayerNames(const fs::path& file) {
  std::vector<std::string> names;
  const Dataset dataset = OpenVector(file);
  for (int i = 0; dataset != nullptr && i < GDALDatasetGetLayerCount(dataset.get()); ++i) {
    names.push_back(OGR_L_GetName(GDALDatasetGetLayer(dataset.get(), i)));
  }
  return names;
}

Points Uniform(int count, double origin, double extent, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> along(0, extent);
  Points points(static_cast<size_t>(count));
  for (auto& p : points) p = {origin + along(random), origin + along(random)};
  return points;
}

ProgramResult Ogr2ogr(const std::vector<std::string>& args, const fs::path& work) {
  return RunProgram(OGR2OGR_BINARY, args, work);
}

// --- The output's name says its format -------------------------------------

struct NameCase {
  const char* name;
  std::vector<std::string> args;  // after -i in.shp
  int status;
  std::string err;
  const char* file;    // the file written, "" for none
  const char* driver;  // as GDAL opens it
};

void PrintTo(const NameCase& row, std::ostream* os) { *os << row.name; }

class OutputNameSaysFormat : public testing::TestWithParam<NameCase> {};

TEST_P(OutputNameSaysFormat, SaysTheFormat) {
  const NameCase& row = GetParam();
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", Uniform(50, 0, 10, 1));
  std::vector<std::string> args{"-i", "in.shp"};
  args.insert(args.end(), row.args.begin(), row.args.end());
  const ProgramResult run = RunTool(args, scratch.Work());
  EXPECT_EQ(run.status, row.status);
  EXPECT_EQ(run.err, row.err);
  std::vector<std::string> expected{"in.shp", "in.shx"};
  if (*row.file != '\0') {
    EXPECT_EQ(DriverOf(scratch.Work() / row.file), row.driver);
    for (const std::string& file : ListFiles(scratch.Work())) {
      if (file.rfind(fs::path(row.file).stem().string() + ".", 0) == 0) expected.push_back(file);
    }
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ListFiles(scratch.Work()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Gis, OutputNameSaysFormat,
    testing::Values(
        NameCase{"GeoPackageByName", {"-o", "edges.gpkg"}, 0, "", "edges.gpkg", "GPKG"},
        NameCase{"FlatGeobufByName", {"-o", "edges.FGB"}, 0, "", "edges.FGB", "FlatGeobuf"},
        NameCase{"GeoJsonByName", {"-o", "edges.geojson"}, 0, "", "edges.geojson", "GeoJSON"},
        NameCase{"CsvByName", {"-o", "edges.csv"}, 0, "", "edges.csv", "CSV"},
        NameCase{"ShapefileStays", {"-o", "edges.shp"}, 0, "", "edges.shp", "ESRI Shapefile"},
        NameCase{"OtherNameStaysShapefile", {"-o", "edges.txt"}, 0, "", "edges.shp", "ESRI Shapefile"},
        NameCase{"FormatAgainstShp", {"-o", "a.shp", "-f", "GPKG"}, 1,
                 "The output's name says another format than -f: a.shp is ESRI Shapefile, -f asks GPKG\n", "", ""},
        NameCase{"ShapefileAgainstGpkg", {"-o", "a.gpkg", "-f", "ESRI Shapefile"}, 1,
                 "The output's name says another format than -f: a.gpkg is GPKG, -f asks ESRI Shapefile\n", "",
                 ""},
        NameCase{"FormatOfOtherExtension", {"-o", "a.geojson", "-f", "FlatGeobuf"}, 1,
                 "The output's name says another format than -f: a.geojson is GeoJSON, -f asks FlatGeobuf\n", "",
                 ""},
        NameCase{"FormatInAnyCase", {"-o", "a.gpkg", "-f", "gpkg"}, 0, "", "a.gpkg", "GPKG"}),
    RowName());

// --- Points with Z or M, and multipoints ----------------------------------

// The LEFT_FID and RIGHT_FID of every edge, as "left,right".
std::vector<std::string> SiteFids(const fs::path& dbf) {
  std::vector<std::string> fids;
  DBFHandle table = DBFOpen(dbf.c_str(), "rb");
  if (table == nullptr) return fids;
  const int left = DBFGetFieldIndex(table, "LEFT_FID");
  const int right = DBFGetFieldIndex(table, "RIGHT_FID");
  for (int i = 0; i < DBFGetRecordCount(table); ++i) {
    fids.push_back(std::to_string(DBFReadIntegerAttribute(table, i, left)) + "," +
                   std::to_string(DBFReadIntegerAttribute(table, i, right)));
  }
  DBFClose(table);
  return fids;
}

// Z and M are dropped, the same edges come out; each point of a multipoint is a
// site under its record's number (a null record among them keeps its number).
TEST(Gis, PointKindsWithZMAndMultipoints) {
  ScratchDir scratch;
  const Points points = Uniform(6, 0, 10, 7);
  std::vector<Record> plain, withZ, withM;
  for (const auto& p : points) {
    plain.push_back(PointAt(p[0], p[1]));
    withZ.push_back(Record{SHPT_POINTZ, {p[0]}, {p[1]}});
    withM.push_back(Record{SHPT_POINTM, {p[0]}, {p[1]}});
  }
  WriteShapes(scratch.Work() / "plain", SHPT_POINT, plain);
  WriteShapes(scratch.Work() / "z", SHPT_POINTZ, withZ);
  WriteShapes(scratch.Work() / "m", SHPT_POINTM, withM);
  const auto multi = [&](size_t from, size_t to) {
    Record record{SHPT_MULTIPOINTZ, {}, {}};
    for (size_t k = from; k < to; ++k) {
      record.xs.push_back(points[k][0]);
      record.ys.push_back(points[k][1]);
    }
    return record;
  };
  WriteShapes(scratch.Work() / "multi", SHPT_MULTIPOINTZ, {multi(0, 3), NullRecord(), multi(3, 4), multi(4, 6)});
  const std::string multiFid[] = {"0", "0", "0", "2", "3", "3"};

  for (const char* input : {"plain", "z", "m", "multi"}) {
    const ProgramResult run = RunTool({"-fid", "-i", std::string(input) + ".shp", "-o", std::string(input) + "-out.shp"},
                                      scratch.Work());
    EXPECT_EQ(run.status, 0) << input;
    EXPECT_EQ(run.err, std::string(input) == "multi" ? "Skipping Node No. 1 (no Point!).\n" : "") << input;
  }
  const fs::path work = scratch.Work();
  for (const char* input : {"z", "m"}) {
    for (const char* extension : {".shp", ".shx", ".dbf"}) {
      EXPECT_EQ(ReadFile(work / (std::string(input) + "-out" + extension)), ReadFile(work / (std::string("plain-out") + extension)))
          << input << extension;
    }
  }
  EXPECT_EQ(ReadFile(work / "multi-out.shp"), ReadFile(work / "plain-out.shp"));
  std::vector<std::string> expected;
  for (const std::string& pair : SiteFids(work / "plain-out.dbf")) {
    const size_t comma = pair.find(',');
    expected.push_back(multiFid[std::stoi(pair.substr(0, comma))] + "," + multiFid[std::stoi(pair.substr(comma + 1))]);
  }
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(SiteFids(work / "multi-out.dbf"), expected);
}

// --- Feature ids are the source's own -------------------------------------

// The one row of an ogrinfo -sql answer, as "name=value" lines.
std::string SqlAnswer(const fs::path& work, const std::string& file, const std::string& sql) {
  const ProgramResult answer = RunProgram(OGRINFO_BINARY, {"-ro", "-q", file, "-dialect", "sqlite", "-sql", sql}, work);
  std::string lines;
  std::istringstream text(answer.out);
  for (std::string line; std::getline(text, line);) {
    const size_t type = line.find(" (");
    const size_t equals = line.find(" = ");
    if (type != std::string::npos && equals != std::string::npos) {
      lines += line.substr(line.find_first_not_of(' '), type - line.find_first_not_of(' ')) + "=" +
               line.substr(equals + 3) + "\n";
    }
  }
  return lines + answer.err;
}

// A GeoPackage of 60 points whose fids 1 to 3 were deleted, so that its fids
// are not the features' places. The tool's cells and edges, from either
// writer, are joined back to it on their FIDs: every point lies in its cell
// (to the float the frame rounds it to: a point on the extent's side may lie a
// millionth outside), and every edge is as far from its two points.
TEST(Gis, FidsJoinBackToTheSource) {
  ScratchDir scratch;
  const fs::path work = scratch.Work();
  WritePoints(work / "in", Uniform(60, 500000, 1000, 3));
  ASSERT_EQ(Ogr2ogr({"-f", "GPKG", "src.gpkg", "in.shp", "-nln", "pts"}, work).status, 0);
  ASSERT_EQ(RunProgram(OGRINFO_BINARY, {"-q", "src.gpkg", "-sql", "DELETE FROM pts WHERE fid IN (1, 2, 3)"}, work).status, 0);
  for (const char* output : {"cells.gpkg", "cells.shp", "edges.gpkg", "edges.shp"}) {
    const bool cells = std::string(output).rfind("cells", 0) == 0;
    std::vector<std::string> args{"-i", "src.gpkg", "-o", output, cells ? "-cells" : "-fid"};
    if (std::string(output).find(".shp") != std::string::npos) args.insert(args.end(), {"-f", "ESRI Shapefile"});
    const ProgramResult run = RunTool(args, work);
    ASSERT_EQ(run.status, 0) << output << run.err;
    fs::copy_file(work / "src.gpkg", work / "joined.gpkg", fs::copy_options::overwrite_existing);
    ASSERT_EQ(Ogr2ogr({"-update", "joined.gpkg", output, "-nln", "result"}, work).status, 0) << output;
    if (cells) {
      EXPECT_EQ(SqlAnswer(work, "joined.gpkg",
                          "SELECT count(*) AS joined, sum(ST_Distance(p.geom, c.geom) < 1e-3) AS inside, min(c.INPUT_FID) AS "
                          "lowest FROM result c JOIN pts p ON c.INPUT_FID = p.fid"),
                "joined=57\ninside=57\nlowest=4\n")
          << output;
    } else {
      const std::string count = SqlAnswer(work, "joined.gpkg", "SELECT count(*) AS edges FROM result");
      EXPECT_EQ(SqlAnswer(work, "joined.gpkg",
                          "SELECT count(*) AS edges FROM result e JOIN pts l ON e.LEFT_FID = l.fid JOIN pts r ON "
                          "e.RIGHT_FID = r.fid WHERE abs(ST_Distance(l.geom, ST_Centroid(e.geom)) - "
                          "ST_Distance(r.geom, ST_Centroid(e.geom))) < 1e-6 * 1000"),
                count)
          << output;
    }
  }
}

// A source whose features come out of FID order (GeoJSON ids): each cell
// carries its own point's FID and attributes, and the cells come in FID order.
TEST(Gis, FidsOutOfOrderKeepTheirAttributes) {
  ScratchDir scratch;
  const fs::path work = scratch.Work();
  std::ofstream(work / "in.geojson")
      << R"({"type":"FeatureCollection","features":[)"
         R"({"type":"Feature","id":5,"properties":{"n":"five"},"geometry":{"type":"Point","coordinates":[0,0]}},)"
         R"({"type":"Feature","id":3,"properties":{"n":"three"},"geometry":{"type":"Point","coordinates":[10,0]}},)"
         R"({"type":"Feature","id":9,"properties":{"n":"nine"},"geometry":{"type":"Point","coordinates":[5,8]}},)"
         R"({"type":"Feature","id":1,"properties":{"n":"one"},"geometry":{"type":"Point","coordinates":[5,3]}}]})";
  const ProgramResult run = RunTool({"-cells", "-i", "in.geojson", "-o", "cells.gpkg"}, work);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(SqlAnswer(work, "cells.gpkg", "SELECT group_concat(INPUT_FID || ':' || n) AS cells FROM cells"),
            "cells=1:one,3:three,5:five,9:nine\n");
  EXPECT_EQ(SqlAnswer(work, "cells.gpkg",
                      "SELECT group_concat(INPUT_FID) AS holding FROM cells WHERE ST_Intersects(geom, MakePoint(5, 3)) "
                      "OR ST_Intersects(geom, MakePoint(0.1, 0.1))"),
            "holding=1,5\n");
}

// Runs that must stop: the message names the feature by its FID, the layer by
// its name, and no file is written.
struct RefusalCase {
  const char* name;
  std::string source;  // a GeoJSON text, or "two" for a GeoPackage of two point layers
  std::vector<std::string> args;
  std::string err;
};

void PrintTo(const RefusalCase& row, std::ostream* os) { *os << row.name; }

class GisRefusal : public testing::TestWithParam<RefusalCase> {};

const std::string BadSecondCoordinate =
    R"({"type":"FeatureCollection","features":[)"
    R"({"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[1,2]}},)"
    R"({"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":["x",2]}},)"
    R"({"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[3,4]}}]})";
const std::string BadMask =
    R"({"type":"FeatureCollection","features":[)"
    R"({"type":"Feature","properties":{},"geometry":{"type":"Polygon","coordinates":[[["x",0],[9,0],[9,9],[0,0]]]}}]})";
const std::string HugeFid =
    R"({"type":"FeatureCollection","features":[)"
    R"({"type":"Feature","id":1,"properties":{},"geometry":{"type":"Point","coordinates":[1,2]}},)"
    R"({"type":"Feature","id":4294967296,"properties":{},"geometry":{"type":"Point","coordinates":[3,4]}}]})";

TEST_P(GisRefusal, SaysWhatAndWritesNothing) {
  const RefusalCase& row = GetParam();
  ScratchDir scratch;
  const fs::path work = scratch.Work();
  WritePoints(work / "in", Uniform(20, 0, 10, 5));
  if (row.source == "two") {
    ASSERT_EQ(Ogr2ogr({"-f", "GPKG", "src.gpkg", "in.shp", "-nln", "first"}, work).status, 0);
    ASSERT_EQ(Ogr2ogr({"-update", "src.gpkg", "in.shp", "-nln", "second"}, work).status, 0);
    ASSERT_EQ(Ogr2ogr({"-f", "GPKG", "mask.gpkg", "src.gpkg", "-nln", "a", "-dialect", "sqlite", "-sql",
                       "SELECT ST_Buffer(ST_Union(geom), 1) AS geom FROM first"},
                      work).status, 0);
    ASSERT_EQ(Ogr2ogr({"-update", "mask.gpkg", "mask.gpkg", "a", "-nln", "b"}, work).status, 0);
  } else {
    std::ofstream(work / "src.geojson") << row.source;
  }
  const std::vector<std::string> before = ListFiles(work);
  const ProgramResult run = RunTool(row.args, work);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, row.err);
  EXPECT_EQ(ListFiles(work), before);
}

INSTANTIATE_TEST_SUITE_P(
    Gis, GisRefusal,
    testing::Values(
        RefusalCase{"BadCoordinateNamedByFid", BadSecondCoordinate, {"-i", "src.geojson", "-o", "out.shp"},
                    "Unable to read shape 1!\n"},
        RefusalCase{"BadMaskNamedByFid", BadMask, {"-i", "in.shp", "-clip", "src.geojson", "-o", "out.shp"},
                    "Unable to read shape 0 of the clip mask!\n"},
        RefusalCase{"FidBeyondTheField", HugeFid, {"-fid", "-i", "src.geojson", "-o", "out.gpkg"},
                    "Feature ids the FID fields cannot hold (0 to 2147483647, each once) in: src.geojson\n"},
        RefusalCase{"SeveralPointLayers", "two", {"-i", "src.gpkg", "-o", "out.shp"},
                    "Several layers fit; name one with -l in src.gpkg: first, second\n"},
        RefusalCase{"NoSuchPointLayer", "two", {"-i", "src.gpkg", "-l", "third", "-o", "out.shp"},
                    "No layer of that name: third in src.gpkg (its layers: first, second)\n"},
        RefusalCase{"SeveralMaskLayers", "two", {"-i", "src.gpkg", "-l", "first", "-clip", "mask.gpkg", "-o", "out.shp"},
                    "Several layers fit; name one with -clipsrclayer in mask.gpkg: a, b\n"},
        RefusalCase{"ShapefileIsOneLayer", "two", {"-i", "in.shp", "-l", "points", "-o", "out.shp"},
                    "No layer of that name: points in in.shp (its layers: in)\n"},
        RefusalCase{"NoSuchMaskLayer", "two",
                    {"-i", "in.shp", "-clip", "mask.gpkg", "-clipsrclayer", "c", "-o", "out.shp"},
                    "No layer of that name: c in mask.gpkg (its layers: a, b)\n"}),
    RowName());

// Named layers are the ones read, and -nln names the one written.
TEST(Gis, LayersByName) {
  ScratchDir scratch;
  const fs::path work = scratch.Work();
  WritePoints(work / "one", Uniform(30, 0, 10, 8));
  WritePoints(work / "two", Uniform(30, 0, 10, 9));
  ASSERT_EQ(Ogr2ogr({"-f", "GPKG", "src.gpkg", "one.shp", "-nln", "one"}, work).status, 0);
  ASSERT_EQ(Ogr2ogr({"-update", "src.gpkg", "two.shp", "-nln", "two"}, work).status, 0);
  ASSERT_EQ(Ogr2ogr({"-f", "GPKG", "mask.gpkg", "src.gpkg", "-nln", "small", "-dialect", "sqlite", "-sql",
                     "SELECT BuildMbr(2, 2, 5, 5) AS geom"}, work).status, 0);
  ASSERT_EQ(Ogr2ogr({"-update", "mask.gpkg", "src.gpkg", "-nln", "large", "-dialect", "sqlite", "-sql",
                     "SELECT BuildMbr(1, 1, 8, 8) AS geom"}, work).status, 0);
  ASSERT_EQ(Ogr2ogr({"-f", "ESRI Shapefile", "large.shp", "mask.gpkg", "large"}, work).status, 0);
  ASSERT_EQ(RunTool({"-i", "two.shp", "-clip", "large.shp", "-o", "expected.shp"}, work).status, 0);
  const ProgramResult run = RunTool(
      {"-i", "src.gpkg", "-l", "two", "-clip", "mask.gpkg", "-clipsrclayer", "large", "-o", "got.gpkg", "-nln", "voronoi_edges"},
      work);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(LayerNames(work / "got.gpkg"), std::vector<std::string>{"voronoi_edges"});
  ASSERT_EQ(Ogr2ogr({"-f", "ESRI Shapefile", "got.shp", "got.gpkg"}, work).status, 0);
  const EdgeSet expected = ReadEdgeSet(work / "expected");
  const EdgeSet got = ReadEdgeSet(work / "got");
  EXPECT_FALSE(expected.segments.empty());
  EXPECT_EQ(Describe(Unordered(got.segments)), Describe(Unordered(expected.segments)));
}

// --- A dataset of the user's is never replaced unasked ---------------------

struct KeepCase {
  const char* name;
  const char* output;
  std::vector<std::string> switches;
  int status;
  std::vector<std::string> layers;  // afterwards
};

void PrintTo(const KeepCase& row, std::ostream* os) { *os << row.name; }

class ExistingDataset : public testing::TestWithParam<KeepCase> {};

// The output already holds the user's layers "roads" and "parcels" (and a
// FlatGeobuf its one layer): without a switch a GeoPackage stays byte for
// byte; -update adds the run's layer beside them (twice: its own replaced),
// -overwrite replaces the file; a one-layer format is replaced as always.
TEST_P(ExistingDataset, IsKeptUnlessAsked) {
  const KeepCase& row = GetParam();
  ScratchDir scratch;
  const fs::path work = scratch.Work();
  WritePoints(work / "in", Uniform(40, 0, 10, 11));
  const std::string format = fs::path(row.output).extension() == ".gpkg" ? "GPKG" : "FlatGeobuf";
  ASSERT_EQ(Ogr2ogr({"-f", format, row.output, "in.shp", "-nln", "roads"}, work).status, 0);
  if (format == "GPKG") {
    ASSERT_EQ(Ogr2ogr({"-update", row.output, "in.shp", "-nln", "parcels"}, work).status, 0);
  }
  const std::string before = ReadFile(work / row.output);
  std::vector<std::string> args{"-i", "in.shp", "-o", row.output};
  args.insert(args.end(), row.switches.begin(), row.switches.end());
  for (int run = 0; run < 2; ++run) {
    const ProgramResult result = RunTool(args, work);
    EXPECT_EQ(result.status, row.status) << result.err;
    if (row.status == 1) {
      EXPECT_EQ(result.err, "The output holds other layers, kept unless asked: " + std::string(row.output) +
                                " (roads, parcels); -update adds this one beside them, -overwrite replaces the whole "
                                "file\n");
      EXPECT_TRUE(ReadFile(work / row.output) == before);
    }
  }
  EXPECT_EQ(LayerNames(work / row.output), row.layers);
  if (row.layers.size() == 3) {
    EXPECT_EQ(SqlAnswer(work, row.output, "SELECT count(*) AS roads FROM roads"), "roads=40\n");
  }
  EXPECT_EQ(ListFiles(work), (std::vector<std::string>{"in.shp", "in.shx", row.output}));
}

INSTANTIATE_TEST_SUITE_P(
    Gis, ExistingDataset,
    testing::Values(KeepCase{"Refused", "out.gpkg", {}, 1, {"roads", "parcels"}},
                    KeepCase{"Update", "out.gpkg", {"-update", "-cells"}, 0, {"roads", "parcels", "out"}},
                    KeepCase{"UpdateNamed", "out.gpkg", {"-update", "-nln", "edges"}, 0, {"roads", "parcels", "edges"}},
                    KeepCase{"Overwrite", "out.gpkg", {"-overwrite"}, 0, {"out"}},
                    KeepCase{"OneLayerFormat", "out.fgb", {}, 0, {"out"}}),
    RowName());

// A log left beside a GeoPackage by a program that ended without closing it
// holds what the file alone lacks: -update, which copies the file, refuses and
// leaves the file and its log as they were.
TEST(ExistingDatasetWithLog, IsNotUpdatedFromTheFileAlone) {
  ScratchDir scratch;
  const fs::path work = scratch.Work();
  WritePoints(work / "in", Uniform(40, 0, 10, 11));
  ASSERT_EQ(Ogr2ogr({"-f", "GPKG", "out.gpkg", "in.shp", "-nln", "roads"}, work).status, 0);
  std::ofstream(work / "out.gpkg-wal", std::ios::binary) << std::string(4096, '\x37');
  const std::string before = ReadFile(work / "out.gpkg");
  const ProgramResult result = RunTool({"-i", "in.shp", "-o", "out.gpkg", "-update"}, work);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "The output has an unfinished SQLite log; open and close it in a GIS, or use -overwrite: out.gpkg-wal\n");
  EXPECT_TRUE(ReadFile(work / "out.gpkg") == before);
  EXPECT_EQ(ReadFile(work / "out.gpkg-wal"), std::string(4096, '\x37'));
  EXPECT_EQ(ListFiles(work), (std::vector<std::string>{"in.shp", "in.shx", "out.gpkg", "out.gpkg-wal"}));
}

// --- Coordinate systems compared as systems -------------------------------

const fs::path ExamplesDir = EXAMPLES_DIR;

// The example's points in UTM 33N and a mask inside them; the same mask as
// another .prj text of the same system, in lon/lat, and in a local grid that
// no transformation reaches.
struct SystemCase {
  const char* name;
  void (*maskOf)(const fs::path& work);  // writes mask.* from hull.gpkg
  int status;
  std::string err;
  bool sameCellsAsUtm;
};

void PrintTo(const SystemCase& row, std::ostream* os) { *os << row.name; }

class MaskSystem : public testing::TestWithParam<SystemCase> {};

TEST_P(MaskSystem, IsComparedAndTransformedAsASystem) {
  const SystemCase& row = GetParam();
  ScratchDir scratch;
  const fs::path work = scratch.Work();
  for (const char* extension : {".shp", ".shx", ".dbf", ".prj"}) {
    fs::copy_file(ExamplesDir / (std::string("points") + extension), work / (std::string("points") + extension));
  }
  ASSERT_EQ(Ogr2ogr({"-f", "ESRI Shapefile", "hull.shp", "points.shp", "-dialect", "sqlite", "-sql",
                     "SELECT ST_Buffer(ST_ConvexHull(ST_Union(geometry)), -100) AS geom FROM points"},
                    work).status, 0);
  ASSERT_EQ(RunTool({"-cells", "-i", "points.shp", "-clip", "hull.shp", "-o", "utm.shp"}, work).status, 0);
  row.maskOf(work);
  const std::string mask = fs::exists(work / "mask.shp") ? "mask.shp" : "mask.gpkg";
  const ProgramResult run = RunTool({"-cells", "-i", "points.shp", "-clip", mask, "-o", "out.shp"}, work);
  EXPECT_EQ(run.status, row.status);
  EXPECT_EQ(run.err, row.status == 0 ? row.err + "No cell inside the clip area for 34 points.\n" : row.err);
  if (row.sameCellsAsUtm) {
    // The transformed mask's vertices differ from the original's in the last
    // digits, so the cells are compared by count and area.
    const std::string sql = "SELECT count(*) AS cells, round(sum(AREA), 1) AS area FROM ";
    EXPECT_EQ(SqlAnswer(work, "out.shp", sql + "out"), SqlAnswer(work, "utm.shp", sql + "utm"));
  }
}

void SameTextOtherDigits(const fs::path& work) {
  for (const char* extension : {".shp", ".shx", ".dbf"}) {
    fs::copy_file(work / (std::string("hull") + extension), work / (std::string("mask") + extension));
  }
  std::string text = ReadFile(work / "points.prj");
  for (size_t at; (at = text.find(".0,")) != std::string::npos;) text.erase(at, 2);
  std::ofstream(work / "mask.prj") << text << "\n";
}

void LonLat(const fs::path& work) {
  ASSERT_EQ(Ogr2ogr({"-f", "GPKG", "mask.gpkg", "hull.shp", "-t_srs", "EPSG:4326"}, work).status, 0);
}

void LocalGrid(const fs::path& work) {
  for (const char* extension : {".shp", ".shx", ".dbf"}) {
    fs::copy_file(work / (std::string("hull") + extension), work / (std::string("mask") + extension));
  }
  std::ofstream(work / "mask.prj") << R"(LOCAL_CS["site grid",LOCAL_DATUM["site",0],UNIT["metre",1]])";
}

INSTANTIATE_TEST_SUITE_P(
    Gis, MaskSystem,
    testing::Values(
        SystemCase{"SameSystemOtherText", SameTextOtherDigits, 0, "", true},
        SystemCase{"LonLatMaskTransformed", LonLat, 0,
                   "The clip mask is transformed from its coordinate system into the input's: WGS 84 to WGS 84 / "
                   "UTM zone 33N\n",
                   true},
        SystemCase{"NoTransformation", LocalGrid, 1,
                   "No transformation from the clip mask's coordinate system to the input's: site grid to WGS 84 / "
                   "UTM zone 33N\n",
                   false}),
    RowName());

// A lon/lat source, shapefile or GeoPackage, gets one warning; the edges are as
// without it.
TEST(Gis, GeographicSourceWarnsOnce) {
  ScratchDir scratch;
  const fs::path work = scratch.Work();
  WritePoints(work / "in", Uniform(30, 10, 1, 12));
  std::ofstream(work / "in.prj") << R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])";
  ASSERT_EQ(Ogr2ogr({"-f", "GPKG", "in.gpkg", "in.shp"}, work).status, 0);
  const std::string warning =
      "The input is in longitude and latitude; distances, AREA and the cells are planar in degrees. Project it "
      "first: ";
  const ProgramResult shapes = RunTool({"-i", "in.shp", "-o", "a.shp"}, work);
  const ProgramResult layer = RunTool({"-i", "in.gpkg", "-o", "b.shp"}, work);
  EXPECT_EQ(shapes.status, 0);
  EXPECT_EQ(layer.status, 0);
  EXPECT_EQ(shapes.err, warning + "in.shp\n");
  EXPECT_EQ(layer.err, warning + "in.gpkg\n");
}

// --- Text read back as GDAL reads it --------------------------------------

struct TextCase {
  const char* name;
  const char* codePage;  // as shapelib creates the table: "UTF-8" writes a .cpg and byte 0
  const char* bytes;     // the place name as stored
  bool validText;        // whether GDAL reads it as valid UTF-8
};

void PrintTo(const TextCase& row, std::ostream* os) { *os << row.name; }

class TextOfTable : public testing::TestWithParam<TextCase> {};

// The NAME of every feature of the file's one layer, as GDAL gives it.
std::vector<std::string> Names(const fs::path& file) {
  std::vector<std::string> names;
  const Dataset dataset = OpenVector(file);
  if (dataset == nullptr) return names;
  OGRLayerH layer = GDALDatasetGetLayer(dataset.get(), 0);
  for (OGRFeatureH feature; (feature = OGR_L_GetNextFeature(layer)) != nullptr; OGR_F_Destroy(feature)) {
    names.push_back(OGR_F_GetFieldAsString(feature, OGR_F_GetFieldIndex(feature, "NAME")));
  }
  return names;
}

// The cells of a point file whose table holds a place name read back, in the
// shapefile and through GDAL's writers, as ogr2ogr's copy of the same table
// in the same format; the cells' table keeps the input's language byte and
// .cpg, so it reads back as the input itself. Latin-1 bytes under byte 0 are
// no valid text to GDAL: ogr2ogr's shapefile recodes them into a table of byte
// 0x57, the cells keep them and byte 0, as the input has them.
TEST_P(TextOfTable, ReadsBackAsGdalCopiesIt) {
  const TextCase& row = GetParam();
  ScratchDir scratch;
  const fs::path work = scratch.Work();
  const Points points = Uniform(5, 0, 10, 13);
  WritePoints(work / "in", points);
  DBFHandle table = DBFCreateEx((work / "in.dbf").c_str(), row.codePage);
  ASSERT_NE(table, nullptr);
  DBFAddField(table, "NAME", FTString, 20, 0);
  for (int i = 0; i < static_cast<int>(points.size()); ++i) DBFWriteStringAttribute(table, i, 0, row.bytes);
  DBFClose(table);
  const std::string languageByte = ReadFile(work / "in.dbf").substr(29, 1);

  for (const std::string format : {"GPKG", "FlatGeobuf", "ESRI Shapefile"}) {
    const std::string extension = format == "GPKG" ? ".gpkg" : format == "FlatGeobuf" ? ".fgb" : ".shp";
    const std::string cells = "cells" + std::to_string(extension.size()) + extension;
    const std::string copy = "copy" + std::to_string(extension.size()) + extension;
    const ProgramResult run = RunTool({"-cells", "-i", "in.shp", "-o", cells}, work);
    ASSERT_EQ(run.status, 0) << format << run.err;
    ASSERT_EQ(Ogr2ogr({"-f", format, copy, "in.shp"}, work).status, 0) << format;
    if (format != "ESRI Shapefile" || row.validText) {
      EXPECT_EQ(Names(work / cells), Names(work / copy)) << format;
    }
    if (format == "ESRI Shapefile") {
      EXPECT_EQ(Names(work / cells), Names(work / "in.shp"));
    }
    EXPECT_EQ(Names(work / cells).size(), points.size()) << format;
  }
  EXPECT_EQ(ReadFile(work / "cells4.dbf").substr(29, 1), languageByte);
  EXPECT_EQ(fs::exists(work / "cells4.cpg"), fs::exists(work / "in.cpg"));
}

INSTANTIATE_TEST_SUITE_P(
    Gis, TextOfTable,
    testing::Values(TextCase{"Utf8WithCpg", "UTF-8", "Qu\xc3\xa9" "bec", true},
                    TextCase{"Latin1WithLanguageByte", "LDID/87", "Qu\xe9" "bec", true},
                    TextCase{"Utf8BytesByteZero", "LDID/0", "Qu\xc3\xa9" "bec", true},
                    TextCase{"Latin1BytesByteZero", "LDID/0", "Qu\xe9" "bec", false}),
    RowName());

}  // namespace
