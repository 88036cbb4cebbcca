// FileSet: the stem rule must be shapelib's own, and names are compared as files.
#include "FileSet.h"

#include <gtest/gtest.h>

#include <fstream>

#include "ScratchDir.h"
#include "ShapeFileHooks.h"
#include "TestRows.h"

namespace {

// Checks the stem rule against shapelib itself: each row's layer is created on disk, and its files
// must turn up under the stem LayerStem gives. A separate test reaches one file through an
// absolute path, a detour over a subfolder and a symlink.
struct StemCase {
  const char* name;
  const char* layer;
  const char* stem;
};

void PrintTo(const StemCase& row, std::ostream* os) { *os << row.name; }

class Stem : public testing::TestWithParam<StemCase> {};

TEST_P(Stem, AgreesWithTheFilesShapelibCreates) {
  const StemCase& row = GetParam();
  EXPECT_EQ(LayerStem(row.layer), row.stem);
  ScratchDir scratch;
  fs::create_directory(scratch.Work() / "dir.v2");  // the rows' folder with a dot in its name
  const std::string layer = scratch.File(row.layer);
  SHPHandle created = CreateShapes(layer.c_str(), SHPT_ARC);
  ASSERT_NE(created, nullptr);
  SHPClose(created);
  // A cut unlike shapelib's would name files that do not exist: for "out." they must be out.shp
  // and out.shx.
  EXPECT_TRUE(fs::exists(LayerStem(layer) + ".shp"));
  EXPECT_TRUE(fs::exists(LayerStem(layer) + ".shx"));
}

INSTANTIATE_TEST_SUITE_P(
    FileSet, Stem,
    testing::Values(StemCase{"Plain", "pts.shp", "pts"},
                    StemCase{"NoExtension", "pts", "pts"},
                    StemCase{"TwoDots", "map.part.shp", "map.part"},
                    StemCase{"TrailingDot", "out.", "out"},
                    StemCase{"DotOnlyInFolder", "dir.v2/pts", "dir.v2/pts"},
                    StemCase{"ExtensionInSubfolder", "dir.v2/pts.txt", "dir.v2/pts"}),
    RowName());

TEST(FileSet, SameFileWhateverTheSpelling) {
  ScratchDir scratch;
  fs::create_directory(scratch.Work() / "dir.v2");
  const fs::path file = scratch.Work() / "pts.shp";
  std::ofstream(file).put('x');
  fs::create_symlink(file, scratch.Work() / "link.shp");
  // The working folder belongs to the whole process, so it is put back at the end; the checks
  // between are EXPECT, not ASSERT, so a failed one still gets there.
  const fs::path previous = fs::current_path();
  fs::current_path(scratch.Work());
  EXPECT_TRUE(IsSameFile("pts.shp", file.string()));
  // The system resolves ".." through dir.v2, so that folder has to exist for this name to work.
  EXPECT_TRUE(IsSameFile("./dir.v2/../pts.shp", "link.shp"));
  EXPECT_FALSE(IsSameFile("pts.shp", "dir.v2"));
  EXPECT_FALSE(IsSameFile("pts.shp", "missing.shp"));
  EXPECT_FALSE(IsSameFile("missing.shp", "missing.shp"));
  fs::current_path(previous);
}

}  // namespace
