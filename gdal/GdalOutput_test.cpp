// GdalOutput as a layer writer of any geometry: polygons with holes and fields
// of every kind come back as written, nothing stands under the output's name
// before Complete, a driver that leaves more than one file or drops the
// geometries is refused with nothing left behind, and the watch on a driver's
// writes passes the bytes on and counts those the system refuses.
#include "GdalOutput.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "FolderFiles.h"
#include "ScratchDir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(GdalOutput, WritesPolygonsWithTheirRingsAndFields) {
  ScratchDir scratch;
  const std::string name = scratch.File("cells.gpkg");
  LayerRequest request;
  request.driverName = "GPKG";
  request.outputName = name;
  request.geometryType = wkbPolygon;
  request.fields = {{"AREA", OFTReal, 24, 15}, {"POINTS", OFTInteger, 10, 0}, {"NAME", OFTString, 16, 0}};
  GdalOutput output;
  ASSERT_NO_THROW(output.Open(request));
  const double outerXs[] = {0, 10, 10, 0, 0}, outerYs[] = {0, 0, 10, 10, 0};
  const double holeXs[] = {2, 2, 4, 4, 2}, holeYs[] = {2, 4, 4, 2, 2};
  const VertexRun holed[] = {{outerXs, outerYs, 5}, {holeXs, holeYs, 5}};
  output.SetReal(0, 96.0);
  output.SetInteger(1, 2);
  output.SetText(2, "holed");
  ASSERT_NO_THROW(output.Write(holed, 2));
  const double triangleXs[] = {0, 1, 0, 0}, triangleYs[] = {0, 0, 1, 0};
  const VertexRun triangle[] = {{triangleXs, triangleYs, 4}};
  output.SetReal(0, 0.5);  // POINTS and NAME stay as they were set
  ASSERT_NO_THROW(output.Write(triangle, 1));
  EXPECT_FALSE(fs::exists(name));
  ASSERT_NO_THROW(output.Complete());
  EXPECT_EQ(Entries(scratch.Work().string()), std::vector<std::string>{"cells.gpkg"});

  const Dataset dataset(GDALOpenEx(name.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
  ASSERT_NE(dataset, nullptr);
  OGRLayerH layer = GDALDatasetGetLayer(dataset.get(), 0);
  EXPECT_STREQ(OGR_L_GetName(layer), "cells");
  EXPECT_EQ(OGR_L_GetGeomType(layer), wkbPolygon);
  const char* const expected[][2] = {{"96", "2|holed"}, {"0.5", "2|holed"}};
  const int rings[] = {2, 1};
  for (int i = 0; i < 2; ++i) {
    OGRFeatureH feature = OGR_L_GetNextFeature(layer);
    ASSERT_NE(feature, nullptr);
    OGRGeometryH polygon = OGR_F_GetGeometryRef(feature);
    EXPECT_EQ(OGR_G_GetGeometryCount(polygon), rings[i]);
    EXPECT_EQ(OGR_G_Area(polygon), std::stod(expected[i][0]));
    EXPECT_EQ(OGR_F_GetFieldAsDouble(feature, 0), std::stod(expected[i][0]));
    EXPECT_EQ(std::string(OGR_F_GetFieldAsString(feature, 1)) + "|" + OGR_F_GetFieldAsString(feature, 2),
              expected[i][1]);
    OGR_F_Destroy(feature);
  }
  EXPECT_EQ(OGR_L_GetNextFeature(layer), nullptr);
}

// The staged folder must hold the output alone; anything else a driver left
// (here put there by hand) refuses the output and goes with the folder.
TEST(StagedOutput, RefusesAndRemovesMoreThanOneFile) {
  ScratchDir scratch;
  const std::string name = scratch.File("out.dat");
  {
    StagedOutput staged;
    ASSERT_TRUE(staged.Reserve(name));
    std::ofstream(staged.StagedName()) << "data";
    std::ofstream(staged.StagedName() + ".aux") << "more";
    try {
      staged.PutInPlace({""}, {}, Message::NotOneFile, "the test's");
      ADD_FAILURE() << "a folder of two files was put in place";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.line, "The format the test's writes more than one file!");
    }
  }
  EXPECT_TRUE(Entries(scratch.Work().string()).empty());
  StagedOutput staged;
  ASSERT_TRUE(staged.Reserve(name));
  std::ofstream(staged.StagedName()) << "data";
  EXPECT_NO_THROW(staged.PutInPlace({""}, {}, Message::NotOneFile, "the test's"));
  EXPECT_EQ(Entries(scratch.Work().string()), std::vector<std::string>{"out.dat"});
  EXPECT_EQ(ReadFile(name), "data");
}

// A spreadsheet would keep the fields and drop every line.
TEST(GdalOutput, RefusesAFormatThatKeepsNoGeometry) {
  ScratchDir scratch;
  LayerRequest request;
  request.driverName = "ODS";
  request.outputName = scratch.File("edges.ods");
  request.fields = {{"ID", OFTInteger, 10, 0}};
  try {
    GdalOutput output;
    output.Open(request);
    ADD_FAILURE() << "a spreadsheet was opened as an output of geometries";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.line, "Couldn't write output: " + request.outputName + " keeps no geometry");
  }
  EXPECT_TRUE(Entries(scratch.Work().string()).empty());
}

// The file's writes as `write` makes them through the watch, under a file size
// limit of `limit` bytes; the counts they added.
template <class Write>
WatchedWriteCounts WritesUnderLimit(const std::string& name, rlim_t limit, Write write) {
  const WatchedWriteCounts before = WatchedWrites();
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  const rlimit small{limit, old.rlim_max};
  const auto oldSignal = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  VSILFILE* file = VSIFOpenL(Watched(name).c_str(), "wb");
  if (file != nullptr) {
    write(file);
    VSIFCloseL(file);
  }
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldSignal);
  const WatchedWriteCounts after = WatchedWrites();
  return {after.writes - before.writes, after.refused - before.refused};
}

TEST(GdalOutputWrites, PassBytesOnAndCountWhatTheSystemRefuses) {
  ScratchDir scratch;
  const std::string name = scratch.File("out.bin");
  const std::string bytes(100000, 'x');
  const auto writeAll = [&](VSILFILE* file) { VSIFWriteL(bytes.data(), 1, bytes.size(), file); };
  const WatchedWriteCounts whole = WritesUnderLimit(name, RLIM_INFINITY, writeAll);
  EXPECT_GT(whole.writes, 0u);
  EXPECT_EQ(whole.refused, 0u);
  EXPECT_EQ(ReadFile(name), bytes);
  const WatchedWriteCounts cut = WritesUnderLimit(name, 4096, writeAll);
  EXPECT_GT(cut.writes, 0u);
  EXPECT_GT(cut.refused, 0u);
  EXPECT_EQ(fs::file_size(name), 4096u);
}

}  // namespace
