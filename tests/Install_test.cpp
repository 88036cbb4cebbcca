// Installing: `cmake --install` into a scratch prefix, and the Debian package
// unpacked into a scratch root, each give a cellquill that runs on the bundled
// example as the built one does, through its GDAL module too, and the manual
// page and copyright file beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>

#include "FolderFiles.h"
#include "ToolRun.h"

namespace {

const fs::path SourceDir = SOURCE_DIR;
const fs::path BuildDir = BUILD_DIR;
const fs::path ExampleInput = SourceDir / "examples" / "points.shp";
const std::string InstalledModule = INSTALLED_MODULE;

// The files of the example's output set, and its edges written through GDAL,
// run by `program` in `work`.
std::string ExampleEdges(const std::string& program, const fs::path& work) {
  for (const std::vector<std::string>& output :
       {std::vector<std::string>{"-o", "edges.shp"}, {"-o", "edges.geojson", "-f", "GeoJSON"}}) {
    std::vector<std::string> words = {"-sf", "5", "-i", ExampleInput.string()};
    words.insert(words.end(), output.begin(), output.end());
    const ProgramResult run = RunProgram(program, words, work);
    EXPECT_EQ(run.err, "") << program;
    EXPECT_EQ(run.status, 0) << program;
  }
  return ReadFile(work / "edges.shp") + ReadFile(work / "edges.shx") + ReadFile(work / "edges.dbf") +
         ReadFile(work / "edges.prj") + ReadFile(work / "edges.geojson");
}

// The package names of a Debian Depends field ("a (>= 1), b | c, d"), versions
// and alternatives' bars left out.
std::vector<std::string> PackageNames(const std::string& field) {
  std::vector<std::string> names;
  std::istringstream words(field);
  for (std::string word; words >> word;) {
    if (word.back() == ',') word.pop_back();
    if (word.front() == '(' || word.back() == ')' || word == "|") continue;
    names.push_back(word);
  }
  return names;
}

// What the installed `program` must do: answer --help with status 0 and write
// the same example output set as the built tool.
void ExpectWorkingTool(const fs::path& program, const ScratchDir& scratch) {
  ASSERT_TRUE(fs::exists(program)) << program;
  const ProgramResult help = RunProgram(program.string(), {"--help"}, scratch.Work());
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("cellquill: ", 0), 0u) << help.out;

  const fs::path installedRun = scratch.Work() / "installed";
  const fs::path builtRun = scratch.Work() / "built";
  fs::create_directories(installedRun);
  fs::create_directories(builtRun);
  const std::string installed = ExampleEdges(program.string(), installedRun);
  EXPECT_GT(installed.size(), 1000u);
  EXPECT_TRUE(installed == ExampleEdges(ToolPath(), builtRun));
}

TEST(Install, PutsToolInBinModuleInLibManPageInSection1AndCopyrightInDoc) {
  ScratchDir scratch;
  const fs::path prefix = scratch.Root() / "prefix";
  const ProgramResult install = RunProgram(
      CMAKE_BINARY, {"--install", BuildDir.string(), "--prefix", prefix.string()}, scratch.Work());
  ASSERT_EQ(install.status, 0) << install.out << install.err;
  EXPECT_EQ(ListFiles(prefix),
            (std::vector<std::string>{"bin/cellquill", InstalledModule, "share/doc/cellquill/copyright",
                                      "share/man/man1/cellquill.1"}));
  EXPECT_TRUE(ReadFile(prefix / "share/man/man1/cellquill.1") == ReadFile(BuildDir / "doc" / "cellquill.1"));
  ExpectWorkingTool(prefix / "bin" / "cellquill", scratch);
}

TEST(DebianPackage, InstallsToolModuleManPageAndCopyrightAndDependsOnTheirLibraries) {
  ScratchDir scratch;
  const fs::path packages = scratch.Root() / "packages";
  const ProgramResult pack = RunProgram(
      CPACK_BINARY,
      {"-G", "DEB", "--config", (BuildDir / "CPackConfig.cmake").string(), "-B",
       packages.string()},
      scratch.Work());
  ASSERT_EQ(pack.status, 0) << pack.out << pack.err;
  fs::path deb;
  for (const auto& entry : fs::directory_iterator(packages)) {
    if (entry.path().extension() == ".deb") deb = entry.path();
  }
  ASSERT_FALSE(deb.empty()) << pack.out;

  const ProgramResult depends =
      RunProgram(DPKG_DEB_BINARY, {"-f", deb.string(), "Depends"}, scratch.Work());
  ASSERT_EQ(depends.status, 0) << depends.err;
  const std::string shapelib = SHAPELIB_RUNTIME_PACKAGE;
  ASSERT_FALSE(shapelib.empty()) << "shapelib's library belongs to no Debian package here";
  const std::vector<std::string> needed = PackageNames(depends.out);
  auto depends_on = [&needed](auto fits) { return std::any_of(needed.begin(), needed.end(), fits); };
  EXPECT_TRUE(depends_on([&](const std::string& name) { return name == shapelib; })) << depends.out;
  // The module's libraries: GDAL's runtime package, whatever its number.
  EXPECT_TRUE(depends_on([](const std::string& name) {
    return name.size() > 7 && name.rfind("libgdal", 0) == 0 &&
           std::all_of(name.begin() + 7, name.end(), [](unsigned char c) { return std::isdigit(c); });
  })) << depends.out;
  // GEOS's C library, which the tool calls to cut by a mask.
  EXPECT_TRUE(depends_on([](const std::string& name) { return name.rfind("libgeos-c1", 0) == 0; })) << depends.out;

  const fs::path root = scratch.Root() / "root";
  const ProgramResult unpack =
      RunProgram(DPKG_DEB_BINARY, {"-x", deb.string(), root.string()}, scratch.Work());
  ASSERT_EQ(unpack.status, 0) << unpack.err;
  EXPECT_EQ(ListFiles(root),
            (std::vector<std::string>{"usr/bin/cellquill", "usr/" + InstalledModule,
                                      "usr/share/doc/cellquill/copyright", "usr/share/man/man1/cellquill.1"}));
  // Debian's machine-readable copyright file, naming the licence whose text it holds.
  const std::string copyright = ReadFile(root / "usr/share/doc/cellquill/copyright");
  EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u);
  EXPECT_NE(copyright.find("\nLicense: MIT\n Permission is hereby granted"), std::string::npos) << copyright;
  ExpectWorkingTool(root / "usr" / "bin" / "cellquill", scratch);
}

}  // namespace
