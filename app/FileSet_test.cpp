// FileSet: the stem rule must be shapelib's own, and names are compared as files.
#include "FileSet.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ShapeFileHooks.h"

namespace fs = std::filesystem;

namespace {

// Checks the naming rule and the same-file test against real files. Each test makes its own
// ScratchDir, a fresh temporary folder holding "dir.v2", which is removed with its contents when
// the object goes. The Stem cases compare LayerStem with a written answer and then with the files
// that CreateShapes leaves on disk.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "fileset-XXXXXX").string();
    path = mkdtemp(pattern.data());
    fs::create_directory(path / "dir.v2");
  }
  ~ScratchDir() { fs::remove_all(path); }
  fs::path path;
};

struct StemCase {
  const char* name;
  const char* layer;
  const char* stem;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const StemCase& row, std::ostream* os) { *os << row.name; }

class Stem : public testing::TestWithParam<StemCase> {};

TEST_P(Stem, AgreesWithTheFilesShapelibCreates) {
  const StemCase& row = GetParam();
  EXPECT_EQ(LayerStem(row.layer), row.stem);
  ScratchDir scratch;
  const std::string layer = (scratch.path / row.layer).string();
  SHPHandle created = CreateShapes(layer.c_str(), SHPT_ARC);
  ASSERT_NE(created, nullptr);
  SHPClose(created);
  // The full path is stemmed here, so dots and slashes in the scratch folder's own path pass
  // through the rule too.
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
    [](const testing::TestParamInfo<StemCase>& info) { return info.param.name; });

TEST(FileSet, SameFileWhateverTheSpelling) {
  ScratchDir scratch;
  const fs::path file = scratch.path / "pts.shp";
  std::ofstream(file).put('x');
  fs::create_symlink(file, scratch.path / "link.shp");
  // Relative names need the scratch folder as the working directory; the old one is restored
  // before the folder is deleted.
  const fs::path previous = fs::current_path();
  fs::current_path(scratch.path);
  EXPECT_TRUE(IsSameFile("pts.shp", file.string()));
  EXPECT_TRUE(IsSameFile("./dir.v2/../pts.shp", "link.shp"));
  EXPECT_FALSE(IsSameFile("pts.shp", "dir.v2"));
  EXPECT_FALSE(IsSameFile("pts.shp", "missing.shp"));
  // stat fails on both sides, so even identical names are not one file.
  EXPECT_FALSE(IsSameFile("missing.shp", "missing.shp"));
  fs::current_path(previous);
}

}  // namespace
