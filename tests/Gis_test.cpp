// Where the data meets a GIS: output formats chosen by name, feature ids that
// join back to the source, layers picked by name, datasets of the user's never
// replaced unasked, coordinate systems compared as systems and text read back
// as GDAL reads it. Every case runs the built tool and reads its output with
// GDAL or ogrinfo/ogr2ogr.
#include <gdal.h>
#include <ogr_api.h>
#include <gtest/gtest.h>
#include <shapefil.h>

#include <memory>
#include <random>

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
  return RunProgram("ogr2ogr", args, work);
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

class OutputName : public testing::TestWithParam<NameCase> {};

TEST_P(OutputName, SaysTheFormat) {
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
    Gis, OutputName,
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

}  // namespace
