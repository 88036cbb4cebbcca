// -f and GDAL sources: every tested format holds, bit for bit, what the
// shapefile output of the same run holds, as GDAL and ogrinfo read it back; a
// point layer read through GDAL gives the edges its shapefile gives; each refusal
// says why, ends with status 1 and changes no file.
#include <gdal.h>
#include <gdal_utils.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>
#include <gtest/gtest.h>
#include <shapefil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "CellFixtures.h"
#include "FolderFiles.h"
#include "GdalDataset.h"
#include "ShapeFixtures.h"
#include "ToolRun.h"

namespace {

using Points = std::vector<std::array<double, 2>>;

// One layer as GDAL reads it: every vertex as its bits, and the values of the
// fields the edges carry, as text.
struct Layer {
  bool opened = false;
  std::string name;
  std::vector<std::vector<double>> vertices;  // per feature: x0, y0, x1, y1, ...
  std::vector<std::string> rows;              // per feature: the fields asked for, "ID|COMMENT|..."
  std::string authority;                      // of its coordinate system, e.g. "EPSG:32633"
};

const std::vector<std::string> EdgeFields = {"ID", "COMMENT", "LEFT_FID", "RIGHT_FID"};

// Every vertex of a line, or of a polygon's rings, or of a multipolygon's polygons, in order.
void AddVertices(OGRGeometryH geometry, std::vector<double>& vertices) {
  for (int i = 0; i < OGR_G_GetGeometryCount(geometry); ++i) AddVertices(OGR_G_GetGeometryRef(geometry, i), vertices);
  for (int i = 0; i < OGR_G_GetPointCount(geometry); ++i) {
    vertices.push_back(OGR_G_GetX(geometry, i));
    vertices.push_back(OGR_G_GetY(geometry, i));
  }
}

// A value as its type holds it, whatever the format writes: a real number as
// every digit of its double, a date as its day (FlatGeobuf keeps dates as times),
// a logical as its letter.
std::string FieldValue(OGRFeatureH feature, int index) {
  if (index < 0) return "-";
  char text[32];
  switch (OGR_Fld_GetType(OGR_F_GetFieldDefnRef(feature, index))) {
    case OFTReal:
      std::snprintf(text, sizeof text, "%.17g", OGR_F_GetFieldAsDouble(feature, index));
      return text;
    case OFTDate:
    case OFTDateTime: {
      int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, zone = 0;
      OGR_F_GetFieldAsDateTime(feature, index, &year, &month, &day, &hour, &minute, &second, &zone);
      std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
      return text;
    }
    default:
      // A logical as dBASE writes it, also where a reader took it for a boolean.
      if (OGR_Fld_GetSubType(OGR_F_GetFieldDefnRef(feature, index)) == OFSTBoolean) {
        return OGR_F_GetFieldAsInteger(feature, index) ? "T" : "F";
      }
      return OGR_F_GetFieldAsString(feature, index);
  }
}

Layer ReadLayer(const fs::path& file, const std::vector<std::string>& fields = EdgeFields) {
  Layer read;
  const Dataset dataset = OpenVector(file);
  if (dataset == nullptr || GDALDatasetGetLayerCount(dataset.get()) != 1) return read;
  OGRLayerH layer = GDALDatasetGetLayer(dataset.get(), 0);
  read.opened = true;
  read.name = OGR_L_GetName(layer);
  if (OGRSpatialReferenceH reference = OGR_L_GetSpatialRef(layer)) {
    OSRAutoIdentifyEPSG(reference);
    const char* name = OSRGetAuthorityName(reference, nullptr);
    const char* code = OSRGetAuthorityCode(reference, nullptr);
    if (name != nullptr && code != nullptr) read.authority = std::string(name) + ":" + code;
  }
  OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
  OGRFeatureH feature;
  while ((feature = OGR_L_GetNextFeature(layer)) != nullptr) {
    std::vector<double> vertices;
    if (OGRGeometryH geometry = OGR_F_GetGeometryRef(feature)) AddVertices(geometry, vertices);
    read.vertices.push_back(vertices);
    std::string row;
    for (const std::string& field : fields) row += FieldValue(feature, OGR_FD_GetFieldIndex(definition, field.c_str())) + "|";
    read.rows.push_back(row);
    OGR_F_Destroy(feature);
  }
  return read;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Points in a square of `extent` from (originX, originY), of a fixed seed.
Points Uniform(int count, double originX, double originY, double extent, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> along(0, extent);
  Points points(static_cast<size_t>(count));
  for (auto& p : points) p = {originX + along(random), originY + along(random)};
  return points;
}

// Record 1 is a null shape, so record numbers differ from places among points.
std::vector<Record> WithNullRecord(const Points& points) {
  std::vector<Record> records;
  for (const auto& p : points) {
    records.push_back(PointAt(p[0], p[1]));
    if (records.size() == 1) records.push_back(NullRecord());
  }
  return records;
}

// The example's coordinate system, WGS 84 / UTM zone 33N.
void CopyExampleProjection(const fs::path& stem) {
  WriteFile(fs::path(stem).replace_extension(".prj"), ReadFile(fs::path(EXAMPLES_DIR) / "points.prj"));
}

// Writes the records as a point layer named "points" through a GDAL driver; null
// records become features without geometry. 17 significant digits keep every
// double of a text format.
void WriteGdalPoints(const fs::path& file, const char* driverName, const std::vector<Record>& records,
                     OGRwkbGeometryType layerType = wkbPoint) {
  UseGdal();
  const Dataset dataset(GDALCreate(GDALGetDriverByName(driverName), file.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
  ASSERT_NE(dataset, nullptr) << file;
  const char* const textOptions[] = {"SIGNIFICANT_FIGURES=17", nullptr};
  const char* const* options = std::strcmp(driverName, "GeoJSON") == 0 ? textOptions : nullptr;
  OGRSpatialReferenceH reference = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(reference, 32633);
  OGRLayerH layer = GDALDatasetCreateLayer(dataset.get(), "points", reference, layerType,
                                           const_cast<char**>(options));
  OSRRelease(reference);
  ASSERT_NE(layer, nullptr);
  // Each feature's FID is its record's number, as a shapefile has it, so the
  // same -fid numbers come from either (a GeoPackage would start at 1).
  GIntBig fid = 0;
  for (const Record& record : records) {
    OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    OGR_F_SetFID(feature, fid++);
    if (record.type == SHPT_POINT) {
      OGRGeometryH point = OGR_G_CreateGeometry(wkbPoint);
      OGR_G_SetPoint_2D(point, 0, record.xs[0], record.ys[0]);
      OGR_F_SetGeometryDirectly(feature, point);
    } else if (record.type == SHPT_ARC) {
      OGRGeometryH line = OGR_G_CreateGeometry(wkbLineString);
      for (size_t i = 0; i < record.xs.size(); ++i) OGR_G_AddPoint_2D(line, record.xs[i], record.ys[i]);
      OGR_F_SetGeometryDirectly(feature, line);
    }
    EXPECT_EQ(OGR_L_CreateFeature(layer, feature), OGRERR_NONE);
    OGR_F_Destroy(feature);
  }
}

struct FormatCase {
  const char* driver;
  const char* file;
  bool keepsCoordinateSystem;
  bool exactBelowOne = true;  // CSV's WKT keeps 17 decimals, not 17 digits, below 1
};

void PrintTo(const FormatCase& format, std::ostream* os) { *os << format.driver; }

const FormatCase Formats[] = {
    {"GPKG", "edges.gpkg", true},
    {"FlatGeobuf", "edges.fgb", true},
    {"GeoJSON", "edges.geojson", true},
    {"CSV", "edges.csv", false, false},  // geometry as WKT, no coordinate system
};

std::string FormatName(const testing::TestParamInfo<FormatCase>& info) { return info.param.driver; }

struct InputCase {
  const char* name;
  Points points;
  bool withProjection;
};

// At UTM coordinates the points are computed in a frame around their centre, so
// the vertices written are doubles with all their digits; a tiny extent gives
// coordinates far below one, where a format that rounds to decimals loses them.
const InputCase Inputs[] = {
    {"Utm", Uniform(1500, 500000, 4500000, 1000, 3), true},
    {"Tiny", Uniform(800, 0, 0, 1e-6, 5), false},
};

class FormatRoundTrip : public testing::TestWithParam<std::tuple<FormatCase, InputCase>> {};

TEST_P(FormatRoundTrip, HoldsTheShapefilesFeaturesBitForBit) {
  const auto& [format, input] = GetParam();
  ScratchDir scratch;
  WriteShapes(scratch.Work() / "in", SHPT_POINT, WithNullRecord(input.points));
  if (input.withProjection) CopyExampleProjection(scratch.Work() / "in");

  const ProgramResult plain = RunTool({"-fid", "-sf", "5", "-i", "in.shp", "-o", "plain.shp"}, scratch.Work());
  ASSERT_EQ(plain.status, 0) << plain.err;
  const ProgramResult run =
      RunTool({"-fid", "-sf", "5", "-i", "in.shp", "-o", format.file, "-f", format.driver}, scratch.Work());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, plain.err);
  EXPECT_EQ(run.out, "");

  const Layer expected = ReadLayer(scratch.Work() / "plain.shp");
  const Layer written = ReadLayer(scratch.Work() / format.file);
  ASSERT_TRUE(expected.opened && written.opened);
  EXPECT_EQ(written.name, "edges");
  ASSERT_EQ(written.vertices.size(), expected.vertices.size());
  ASSERT_GT(written.vertices.size(), 1000u);
  for (size_t i = 0; i < expected.vertices.size(); ++i) {
    if (format.exactBelowOne || input.withProjection) {
      ASSERT_TRUE(SameBits(written.vertices[i], expected.vertices[i])) << "feature " << i;
    } else {
      ASSERT_EQ(written.vertices[i].size(), expected.vertices[i].size()) << "feature " << i;
      for (size_t v = 0; v < expected.vertices[i].size(); ++v) {
        ASSERT_NEAR(written.vertices[i][v], expected.vertices[i][v], 0.5e-17) << "feature " << i;
      }
    }
    ASSERT_EQ(written.rows[i], expected.rows[i]) << "feature " << i;
  }
  if (format.keepsCoordinateSystem && input.withProjection) {
    EXPECT_EQ(written.authority, "EPSG:32633");
  }
  // Nothing but the output joins the input and the shapefile output.
  std::vector<std::string> files{format.file, "in.shp", "in.shx", "plain.dbf", "plain.shp", "plain.shx"};
  if (input.withProjection) files.insert(files.end(), {"in.prj", "plain.prj"});
  std::sort(files.begin(), files.end());
  EXPECT_EQ(ListFiles(scratch.Work()), files);

  const ProgramResult info = RunProgram(OGRINFO_BINARY, {"-ro", "-al", "-so", format.file}, scratch.Work());
  ASSERT_EQ(info.status, 0) << info.err;
  for (const std::string& line : {std::string("Layer name: edges\n"), "Feature Count: " + std::to_string(expected.vertices.size()) + "\n"}) {
    EXPECT_NE(info.out.find(line), std::string::npos) << line << "\n" << info.out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FormatRoundTrip, testing::Combine(testing::ValuesIn(Formats), testing::ValuesIn(Inputs)),
    [](const testing::TestParamInfo<std::tuple<FormatCase, InputCase>>& info) {
      return std::string(std::get<0>(info.param).driver) + "_" + std::get<1>(info.param).name;
    });

// An upside-down U over the points' square, clockwise: cells across its gap
// are cut in two polygons.
void WriteUMask(const fs::path& stem) {
  const std::vector<double> xs = {500100, 500100, 500900, 500900, 500600, 500600, 500400, 500400, 500100};
  const std::vector<double> ys = {4500100, 4500900, 4500900, 4500100, 4500100, 4500700, 4500700, 4500100, 4500100};
  WriteShapes(stem, SHPT_POLYGON, {Record{SHPT_POLYGON, xs, ys}});
}

class CellRoundTrip : public testing::TestWithParam<std::tuple<FormatCase, bool>> {};

// Cells through GDAL: the shapefile output's cells, every vertex bit for bit (a
// cut cell's rings in the same order), and as GDAL reads both, the same record
// values and input attributes, and areas and weights to the digits the dBASE
// table keeps.
TEST_P(CellRoundTrip, HoldsTheShapefilesCells) {
  const auto& [format, masked] = GetParam();
  ScratchDir scratch;
  std::vector<Record> records = WithNullRecord(Uniform(600, 500000, 4500000, 1000, 9));
  records.push_back(records[7]);  // a coincident pair, counted in POINTS
  WriteShapes(scratch.Work() / "in", SHPT_POINT, records);
  WriteSampleTable(scratch.Work() / "in", static_cast<int>(records.size()));
  CopyExampleProjection(scratch.Work() / "in");
  std::vector<std::string> words = {"-cells", "-sf", "5", "-i", "in.shp"};
  if (masked) {
    WriteUMask(scratch.Work() / "mask");
    words = {"-cells", "-clip", "mask.shp", "-i", "in.shp"};
  }
  std::vector<std::string> plainWords = words, formatWords = words;
  plainWords.insert(plainWords.end(), {"-o", "plain.shp"});
  formatWords.insert(formatWords.end(), {"-o", format.file, "-f", format.driver});
  const ProgramResult plain = RunTool(plainWords, scratch.Work());
  ASSERT_EQ(plain.status, 0) << plain.err;
  const ProgramResult run = RunTool(formatWords, scratch.Work());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, plain.err);

  const std::vector<std::string> fields = {"INPUT_FID", "POINTS", "NAME", "COUNT", "RATIO", "FLAG", "WHEN", "area"};
  const Layer expected = ReadLayer(scratch.Work() / "plain.shp", fields);
  const Layer written = ReadLayer(scratch.Work() / format.file, fields);
  const Layer expectedShares = ReadLayer(scratch.Work() / "plain.shp", {"AREA1", "WEIGHT"});
  const Layer writtenShares = ReadLayer(scratch.Work() / format.file, {"AREA1", "WEIGHT"});
  ASSERT_TRUE(expected.opened && written.opened);
  ASSERT_EQ(written.vertices.size(), expected.vertices.size());
  ASSERT_GT(written.vertices.size(), masked ? 100u : 500u);
  for (size_t i = 0; i < expected.vertices.size(); ++i) {
    ASSERT_TRUE(SameBits(written.vertices[i], expected.vertices[i])) << "feature " << i;
    ASSERT_EQ(written.rows[i], expected.rows[i]) << "feature " << i;
    const double area = std::stod(expectedShares.rows[i]);
    const double weight = std::stod(expectedShares.rows[i].substr(expectedShares.rows[i].find('|') + 1));
    const double writtenArea = std::stod(writtenShares.rows[i]);
    const double writtenWeight = std::stod(writtenShares.rows[i].substr(writtenShares.rows[i].find('|') + 1));
    ASSERT_NEAR(writtenArea, area, 1e-9 * area) << "feature " << i;
    ASSERT_NEAR(writtenWeight, weight, 1e-14) << "feature " << i;
  }
  EXPECT_EQ(written.rows[0].substr(0, 4), "0|1|");
  EXPECT_NE(std::find(written.rows.begin(), written.rows.end(), expected.rows[6]), written.rows.end());

  const ProgramResult info = RunProgram(OGRINFO_BINARY, {"-ro", "-al", "-so", format.file}, scratch.Work());
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("Feature Count: " + std::to_string(expected.vertices.size()) + "\n"), std::string::npos)
      << info.out;
  // CSV's geometry column is text of no declared type.
  if (std::string(format.driver) != "CSV") {
    EXPECT_NE(info.out.find(masked ? "Geometry: Multi Polygon" : "Geometry: Polygon"), std::string::npos) << info.out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, CellRoundTrip, testing::Combine(testing::ValuesIn(Formats), testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<FormatCase, bool>>& info) {
      return std::string(std::get<0>(info.param).driver) + (std::get<1>(info.param) ? "_Masked" : "_Whole");
    });

class GdalSource : public testing::TestWithParam<FormatCase> {};

// The same points as a GDAL layer and as a shapefile: the same edges, record
// numbers and warnings, byte for byte; the layer's coordinate system becomes the
// shapefile output's .prj.
TEST_P(GdalSource, GivesTheShapefilesEdges) {
  const FormatCase& format = GetParam();
  ScratchDir scratch;
  const std::vector<Record> records = WithNullRecord(Uniform(1500, 500000, 4500000, 1000, 7));
  WriteShapes(scratch.Work() / "in", SHPT_POINT, records);
  WriteGdalPoints(scratch.Work() / format.file, format.driver, records);

  const ProgramResult fromShapes = RunTool({"-fid", "-sf", "5", "-i", "in.shp", "-o", "a.shp"}, scratch.Work());
  const ProgramResult fromLayer = RunTool({"-fid", "-sf", "5", "-i", format.file, "-o", "b.shp"}, scratch.Work());
  ASSERT_EQ(fromShapes.status, 0) << fromShapes.err;
  ASSERT_EQ(fromLayer.status, 0) << fromLayer.err;
  EXPECT_EQ(fromLayer.err, "Skipping Node No. 1 (no Point!).\n");
  EXPECT_EQ(fromLayer.err, fromShapes.err);
  for (const char* extension : {".shp", ".shx", ".dbf"}) {
    EXPECT_TRUE(ReadFile(scratch.Work() / (std::string("a") + extension)) ==
                ReadFile(scratch.Work() / (std::string("b") + extension)))
        << extension << " differs";
  }
  EXPECT_EQ(ReadLayer(scratch.Work() / "b.shp").authority, "EPSG:32633");
}

// A GDAL source's attributes go into its cells through -f as a shapefile's do;
// a cells shapefile, which cannot hold them as they are, says so and keeps the
// tool's four fields.
TEST(GdalSourceCells, CarryTheSourcesAttributesThroughGdal) {
  ScratchDir scratch;
  const std::vector<Record> records = WithNullRecord(Uniform(300, 500000, 4500000, 1000, 11));
  WriteShapes(scratch.Work() / "in", SHPT_POINT, records);
  WriteSampleTable(scratch.Work() / "in", static_cast<int>(records.size()));
  {
    const Dataset shapes = OpenVector(scratch.Work() / "in.shp");
    GDALDatasetH sources[] = {shapes.get()};
    // Its fids the shapefile's record numbers, so the cells' INPUT_FID agree.
    const char* const words[] = {"-f", "GPKG", "-preserve_fid", nullptr};
    GDALVectorTranslateOptions* options = GDALVectorTranslateOptionsNew(const_cast<char**>(words), nullptr);
    const Dataset copy(GDALVectorTranslate((scratch.Work() / "in.gpkg").c_str(), nullptr, 1, sources, options, nullptr));
    GDALVectorTranslateOptionsFree(options);
    ASSERT_NE(copy, nullptr);
  }
  const ProgramResult fromShapes =
      RunTool({"-cells", "-i", "in.shp", "-o", "a.gpkg", "-f", "GPKG"}, scratch.Work());
  const ProgramResult fromLayer =
      RunTool({"-cells", "-i", "in.gpkg", "-o", "b.gpkg", "-f", "GPKG"}, scratch.Work());
  ASSERT_EQ(fromShapes.status, 0) << fromShapes.err;
  ASSERT_EQ(fromLayer.status, 0) << fromLayer.err;
  EXPECT_EQ(fromLayer.err, fromShapes.err);
  const std::vector<std::string> fields = {"INPUT_FID", "POINTS", "AREA1", "WEIGHT", "NAME", "COUNT",
                                           "RATIO",     "FLAG",   "WHEN",  "area"};
  const Layer expected = ReadLayer(scratch.Work() / "a.gpkg", fields);
  const Layer written = ReadLayer(scratch.Work() / "b.gpkg", fields);
  ASSERT_EQ(written.vertices.size(), records.size() - 1);
  EXPECT_EQ(written.vertices, expected.vertices);
  EXPECT_EQ(written.rows, expected.rows);
  EXPECT_EQ(written.rows[1].substr(0, 4), "2|1|");

  const ProgramResult plain = RunTool({"-cells", "-i", "in.gpkg", "-o", "c.shp"}, scratch.Work());
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.err,
            "Skipping Node No. 1 (no Point!).\n"
            "The cells' shapefile gets no attributes from a source read through GDAL; -f writes them: in.gpkg\n");
  EXPECT_EQ(ReadLayer(scratch.Work() / "c.shp", fields).rows[1].substr(0, 4), "2|1|");
  const ShapeSet cells = ReadShapeSet(scratch.Work() / "c");
  ASSERT_TRUE(cells.opened);
  EXPECT_EQ(cells.fieldNames.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Formats, GdalSource,
                         testing::Values(FormatCase{"GPKG", "points.gpkg", true},
                                         FormatCase{"GeoJSON", "points.geojson", true}),
                         FormatName);

// A refusal: what is in the folder, the words, the one line on standard error.
struct RefusalCase {
  const char* name;
  void (*prepare)(const fs::path& work);
  std::vector<std::string> args;
  const char* message;
};

void PrintTo(const RefusalCase& row, std::ostream* os) { *os << row.name; }

void PointFile(const fs::path& work) { WritePoints(work / "in", Uniform(50, 0, 0, 10, 1)); }

void PointFileWithTable(const fs::path& work) {
  PointFile(work);
  WriteFile(work / "in.dbf", "the input's table");
}

void PointLayer(const fs::path& work) {
  std::vector<Record> records;
  for (const auto& p : Uniform(50, 0, 0, 10, 1)) records.push_back(PointAt(p[0], p[1]));
  WriteGdalPoints(work / "in.gpkg", "GPKG", records);
}

void LineLayer(const fs::path& work) {
  WriteGdalPoints(work / "in.geojson", "GeoJSON", {Record{SHPT_ARC, {0, 1}, {0, 1}}}, wkbUnknown);
}

void MixedLayer(const fs::path& work) {
  WriteGdalPoints(work / "in.geojson", "GeoJSON",
                  {PointAt(0, 0), PointAt(1, 0), Record{SHPT_ARC, {0, 1}, {0, 1}}, PointAt(0, 1)}, wkbUnknown);
}

void PointLayerAndLink(const fs::path& work) {
  PointLayer(work);
  fs::create_symlink("in.gpkg", work / "link.gpkg");
}

void PointFileAndFolder(const fs::path& work) {
  PointFile(work);
  fs::create_directory(work / "out.gpkg");
}

const RefusalCase Refusals[] = {
    {"UnknownDriver", PointFile, {"-i", "in.shp", "-o", "out.x", "-f", "NoSuchFormat"}, "Unknown output format: NoSuchFormat\n"},
    {"RasterDriver", PointFile, {"-i", "in.shp", "-o", "out.tif", "-f", "GTiff"}, "Unknown output format: GTiff\n"},
    {"FormatNameMissing", PointFile, {"-i", "in.shp", "-o", "out.gpkg", "-f"},
     "Output format name is missing after -f. Can't proceed!\n"},
    {"LayerWithoutPoints", LineLayer, {"-i", "in.geojson", "-o", "out.gpkg", "-f", "GPKG"},
     "No layer of points in: in.geojson\n"},
    {"MixedGeometry", MixedLayer, {"-i", "in.geojson", "-o", "out.gpkg", "-f", "GPKG"},
     "Points and other geometries mixed in: in.geojson\n"},
    {"OutputIsInput", PointLayer, {"-i", "in.gpkg", "-o", "in.gpkg", "-f", "GPKG"},
     "Output would overwrite the input! Can't proceed!\n"},
    {"OutputIsInputThroughLink", PointLayerAndLink, {"-i", "in.gpkg", "-o", "link.gpkg", "-f", "GPKG"},
     "Output would overwrite the input! Can't proceed!\n"},
    {"OutputIsInputsTable", PointFileWithTable, {"-i", "in.shp", "-o", "in.dbf", "-f", "GeoJSON"},
     "Output would overwrite the input! Can't proceed!\n"},
    {"OutputIsFolder", PointFileAndFolder, {"-i", "in.shp", "-o", "out.gpkg", "-f", "GPKG"}, "Unable to open: out.gpkg\n"},
    {"MissingFolder", PointFile, {"-i", "in.shp", "-o", "no/out.gpkg", "-f", "GPKG"}, "Unable to open: no/out.gpkg\n"},
    {"MissingSource", PointFile, {"-i", "none.gpkg", "-o", "out.gpkg", "-f", "GPKG"}, "Unable to open: none.gpkg\n"},
};

class Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, SaysWhyAndChangesNoFile) {
  ScratchDir scratch;
  GetParam().prepare(scratch.Work());
  const auto before = FolderState(scratch.Work());
  const ProgramResult result = RunTool(GetParam().args, scratch.Work());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, GetParam().message);
  EXPECT_EQ(FolderState(scratch.Work()), before);
}

INSTANTIATE_TEST_SUITE_P(Formats, Refusal, testing::ValuesIn(Refusals),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// GDAL is loaded only by a run that reads or writes through it: a copy of the
// tool without its module still writes shapefiles, clipped by a shapefile mask,
// and each run through GDAL stops with the loader's reason, changing no file.
TEST(GdalModule, IsLoadedOnlyByRunsThroughGdal) {
  ScratchDir scratch;
  const fs::path tool = scratch.Root() / "bin" / "cellquill";
  fs::create_directories(tool.parent_path());
  fs::copy_file(ToolPath(), tool);
  PointFile(scratch.Work());
  PointLayer(scratch.Work());
  WriteShapes(scratch.Work() / "mask", SHPT_POLYGON, {Record{SHPT_POLYGON, {0, 0, 10, 10, 0}, {0, 10, 10, 0, 0}}});
  const ProgramResult shapefiles =
      RunProgram(tool.string(), {"-i", "in.shp", "-o", "out.shp", "-clip", "mask.shp"}, scratch.Work());
  EXPECT_EQ(shapefiles.err, "");
  EXPECT_EQ(shapefiles.status, 0);

  const auto before = FolderState(scratch.Work());
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-i", "in.gpkg", "-o", "gdal.shp"},
                                               {"-i", "in.shp", "-o", "gdal.shp", "-clip", "in.gpkg"},
                                               {"-i", "in.shp", "-o", "gdal.geojson", "-f", "GeoJSON"},
                                               {"-i", "in.shp", "-o", "gdal.shp", "-progress"}}) {
    const ProgramResult refused = RunProgram(tool.string(), args, scratch.Work());
    EXPECT_EQ(refused.status, 1) << args[3];
    EXPECT_EQ(refused.err.rfind("Unable to load the GDAL module: ", 0), 0u) << refused.err;
    EXPECT_NE(refused.err.find("cellquill-gdal.so"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find('\n'), refused.err.size() - 1) << refused.err;  // one line
    EXPECT_EQ(FolderState(scratch.Work()), before) << args[3];
  }
}

class WriteFailure : public testing::TestWithParam<FormatCase> {};

// A full disk, anywhere in the writing or at the close, is a failure for every
// kind of output: the earlier output stays and no temporary file is left.
TEST_P(WriteFailure, KeepsTheEarlierOutput) {
  const FormatCase& format = GetParam();
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", Uniform(3000, 0, 0, 1000, 2));
  WriteFile(scratch.Work() / format.file, "an earlier output");
  const auto before = FolderState(scratch.Work());
  for (const std::string kind : {"-fid", "-cells", "-delaunay"}) {
    for (off_t limit : {off_t{4096}, off_t{60000}, off_t{200000}}) {
      SCOPED_TRACE(kind);
      ChildSetup setup;
      setup.fileSizeLimit = limit;
      const ProgramResult result =
          RunTool({kind, "-i", "in.shp", "-o", format.file, "-f", format.driver}, scratch.Work(), setup);
      EXPECT_EQ(result.status, 1) << "limit " << limit;
      // A limit below what the driver writes on creating the file fails the creation.
      const bool created = result.err.rfind("Couldn't write output: ", 0) == 0;
      EXPECT_TRUE(created || result.err == std::string("Unable to open: ") + format.file + "\n")
          << "limit " << limit << ": " << result.err;
      if (limit == 200000) {
        EXPECT_TRUE(created) << result.err;
      }
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
      EXPECT_EQ(FolderState(scratch.Work()), before) << "limit " << limit;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, WriteFailure, testing::ValuesIn(Formats), FormatName);

// A CSV cut right after its last line's geometry still reads back every feature
// with a geometry; only the last one's missing fields tell.
TEST(FormatOutput, CsvCutAfterTheLastGeometryIsRefused) {
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", Uniform(100, 0, 0, 10, 8));
  ASSERT_EQ(RunTool({"-i", "in.shp", "-o", "whole.csv", "-f", "CSV"}, scratch.Work()).status, 0);
  const std::string whole = ReadFile(scratch.Work() / "whole.csv");
  const size_t lastLine = whole.rfind('\n', whole.size() - 2) + 1;
  const size_t afterGeometry = whole.find("\",", lastLine) + 1;
  ASSERT_LT(afterGeometry, whole.size());
  ChildSetup setup;
  setup.fileSizeLimit = static_cast<off_t>(afterGeometry);
  const ProgramResult cut = RunTool({"-i", "in.shp", "-o", "cut.csv", "-f", "CSV"}, scratch.Work(), setup);
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(cut.err, "Couldn't write output: cut.csv was cut short\n");
  EXPECT_FALSE(fs::exists(scratch.Work() / "cut.csv"));
}

// A second run replaces the first output: nothing is appended to it.
TEST(FormatOutput, ReplacesAnEarlierOutput) {
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", Uniform(200, 0, 0, 10, 4));
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(RunTool({"-i", "in.shp", "-o", "out.gpkg", "-f", "GPKG"}, scratch.Work()).status, 0);
  }
  ASSERT_EQ(RunTool({"-i", "in.shp", "-o", "out.shp"}, scratch.Work()).status, 0);
  EXPECT_EQ(ReadLayer(scratch.Work() / "out.gpkg").rows, ReadLayer(scratch.Work() / "out.shp").rows);
}

// -f "ESRI Shapefile" is the tool's own writer, byte for byte, whatever the case.
TEST(FormatOutput, ShapefileDriverIsTheOwnWriter) {
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", Uniform(200, 0, 0, 10, 4));
  ASSERT_EQ(RunTool({"-fid", "-i", "in.shp", "-o", "plain.shp"}, scratch.Work()).status, 0);
  const ProgramResult named =
      RunTool({"-fid", "-i", "in.shp", "-o", "named.shp", "-f", "esri shapefile", "-index"}, scratch.Work());
  EXPECT_EQ(named.status, 0);
  EXPECT_EQ(named.err, "The format ESRI Shapefile has no spatial index; -index is ignored.\n");
  for (const char* extension : {".shp", ".shx", ".dbf"}) {
    EXPECT_TRUE(ReadFile(scratch.Work() / (std::string("plain") + extension)) ==
                ReadFile(scratch.Work() / (std::string("named") + extension)))
        << extension << " differs";
  }
}

// The spatial index is the format's own, and only asked for with -index.
TEST(FormatOutput, SpatialIndexOnlyWithIndex) {
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", Uniform(200, 0, 0, 10, 4));
  for (const bool indexed : {false, true}) {
    std::vector<std::string> args{"-i", "in.shp", "-o", "out.gpkg", "-f", "GPKG"};
    if (indexed) args.push_back("-index");
    ASSERT_EQ(RunTool(args, scratch.Work()).status, 0);
    const ProgramResult tables = RunProgram(
        OGRINFO_BINARY, {"-ro", "-q", "out.gpkg", "-sql", "SELECT name FROM sqlite_master WHERE name = 'rtree_out_geom'"},
        scratch.Work());
    EXPECT_EQ(tables.out.find("rtree_out_geom") != std::string::npos, indexed) << tables.out;
  }
  const ProgramResult noIndex =
      RunTool({"-i", "in.shp", "-o", "out.geojson", "-f", "GeoJSON", "-index"}, scratch.Work());
  EXPECT_EQ(noIndex.status, 0);
  EXPECT_EQ(noIndex.err, "The format GeoJSON has no spatial index; -index is ignored.\n");
}

// GDAL's bar on standard error, whole, only with -progress, whatever the writer.
TEST(FormatOutput, ProgressOnlyWhenAsked) {
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", Uniform(2000, 0, 0, 10, 4));
  const std::string bar = "0...10...20...30...40...50...60...70...80...90...100 - done.\n";
  for (const std::vector<std::string>& format : {std::vector<std::string>{"-o", "out.shp"},
                                                 std::vector<std::string>{"-o", "out.gpkg", "-f", "GPKG"}}) {
    std::vector<std::string> args{"-i", "in.shp"};
    args.insert(args.end(), format.begin(), format.end());
    const ProgramResult quiet = RunTool(args, scratch.Work());
    args.push_back("-progress");
    const ProgramResult shown = RunTool(args, scratch.Work());
    EXPECT_EQ(quiet.err, "") << format[1];
    EXPECT_EQ(shown.err, bar) << format[1];
    EXPECT_EQ(shown.out, "") << format[1];
  }
}

// Killed while it writes: the staged folder goes with it, the earlier output stays.
TEST(FormatOutput, TerminatedMidWriteLeavesTheEarlierOutput) {
  if (std::getenv("CELLQUILL_TOOL_WRAPPER") != nullptr) {
    GTEST_SKIP() << "the signal would reach the wrapper, not the tool";
  }
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", Uniform(300000, 0, 0, 1000, 6));
  WriteFile(scratch.Work() / "out.gpkg", "an earlier output");
  const auto before = FolderState(scratch.Work());
  const pid_t tool = StartTool({"-i", "in.shp", "-o", "out.gpkg", "-f", "GPKG"}, scratch.Work());
  // Some megabytes in the staged folder tell that writing is under way.
  bool writing = false;
  while (!writing) {
    for (const auto& entry : fs::directory_iterator(scratch.Work())) {
      std::error_code unknown;
      const fs::path staged = entry.path() / "out.gpkg";
      writing = writing || (entry.path().filename().string().rfind(".out.gpkg-", 0) == 0 &&
                            fs::file_size(staged, unknown) > (4u << 20) && !unknown);
    }
    if (waitpid(tool, nullptr, WNOHANG) != 0) break;
    usleep(1000);
  }
  ASSERT_TRUE(writing) << "the run ended before it was seen writing";
  kill(tool, SIGTERM);
  const ProgramResult result = FinishProgram(tool, scratch.Work());
  EXPECT_EQ(result.signal, SIGTERM);
  EXPECT_EQ(FolderState(scratch.Work()), before);
}

}  // namespace
