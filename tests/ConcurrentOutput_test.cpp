// What a run finds beside its output, end to end: SQLite's logs of an earlier
// GeoPackage (stale, or of a program that has it open), hidden folders that
// killed runs left (and those of live runs), names at the system's limit, masks
// whose holes must find their shells or with several invalid polygons, and two
// runs writing one set at once.
//
// Each row is a command, its message and status, and the folder afterwards byte
// for byte: after a failure the folder as it was; after a success the folder
// the same command leaves in a clean folder of the same inputs, plus the
// entries the row expects left alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include "FolderFiles.h"
#include "PointMakers.h"
#include "ShapeFixtures.h"
#include "TestRows.h"
#include "ToolRun.h"

namespace {

// A GeoPackage's bytes hold the time it was written, unless GDAL is told one.
const std::vector<std::string> FixedDate = {"OGR_CURRENT_DATE=2024-01-01T00:00:00Z"};

// Leaves a SQLite database at argv[1] in the state argv[2] names: "wal" a
// committed write still in its -wal and -shm, "journal" a hot rollback journal
// (a write transaction cut off), both as a killed program leaves them; "writer"
// a write transaction open in WAL mode, "reader" a read transaction open in
// rollback mode, both held until the process is killed, argv[3] made once held.
constexpr const char* SqliteScript = R"py(
import os, sqlite3, sys, time
path, mode, ready = sys.argv[1], sys.argv[2], sys.argv[3]
db = sqlite3.connect(path, isolation_level=None)
if mode in ("wal", "writer"):
    db.execute("PRAGMA journal_mode=WAL")
db.execute("CREATE TABLE IF NOT EXISTS notes(x)")
db.execute("INSERT INTO notes VALUES (randomblob(20000))")
if mode == "journal":
    db.execute("BEGIN")
    db.execute("UPDATE notes SET x = randomblob(30000)")
if mode == "writer":
    db.execute("BEGIN IMMEDIATE")
    db.execute("INSERT INTO notes VALUES (1)")
if mode == "reader":
    db.execute("BEGIN")
    db.execute("SELECT count(*) FROM notes").fetchall()
if mode in ("writer", "reader"):
    open(ready, "w").close()
    time.sleep(600)
os._exit(0)
)py";

// What a row's preparation leaves running or held, released when the row ends,
// and the entries it made that the run must leave alone.
struct Surroundings {
  fs::path aside;  // a work folder beside the test's, for helper programs
  std::vector<pid_t> processes;
  std::vector<int> locks;
  std::vector<std::string> kept;
  ~Surroundings() {
    for (pid_t process : processes) {
      kill(process, SIGKILL);
      waitpid(process, nullptr, 0);
    }
    for (int lock : locks) close(lock);
  }
};

void LeaveSqlite(const fs::path& database, const char* mode, Surroundings& around) {
  const fs::path ready = around.aside.parent_path() / "ready";
  const pid_t python =
      StartProgram("/usr/bin/python3", {"-c", SqliteScript, database.string(), mode, ready.string()}, around.aside);
  const std::string held = mode;
  if (held != "writer" && held != "reader") {
    ASSERT_EQ(FinishProgram(python, around.aside).status, 0) << "python3 with its sqlite3 module is needed";
    return;
  }
  around.processes.push_back(python);
  for (int wait = 0; wait < 1000 && !fs::exists(ready); ++wait) usleep(10000);
  ASSERT_TRUE(fs::exists(ready)) << "python3 did not take its hold on " << database;
}

// The id of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// A staged folder as a run of `pid` leaves it when killed, holding `file`.
std::string LeftFolder(const fs::path& work, const std::string& output, pid_t pid, const std::string& file) {
  const std::string name = "." + output + "-staged-" + std::to_string(pid) + "-a1b2c3";
  fs::create_directory(work / name);
  WriteFile(work / name / file, "half written");
  return name;
}

// Rings of a mask; outer rings clockwise, holes counter-clockwise.
const MaskRing Frame = {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}};
const MaskRing Lake = {{10, 10}, {60, 10}, {60, 60}, {10, 60}, {10, 10}};
const MaskRing Pond = {{70, 70}, {80, 70}, {80, 80}, {70, 80}, {70, 70}};
const MaskRing Island = {{20, 20}, {20, 50}, {50, 50}, {50, 20}, {20, 20}};
const MaskRing Well = {{30, 30}, {40, 30}, {40, 40}, {30, 40}, {30, 30}};  // in the island
const MaskRing Square = {{40, 40}, {40, 60}, {60, 60}, {60, 40}, {40, 40}};
MaskRing Bowtie(double x) { return {{x, 0}, {x, 10}, {x + 10, 0}, {x + 10, 10}, {x, 0}}; }

struct PlacementRow {
  const char* name;
  std::vector<std::string> args;
  void (*spoil)(const fs::path& work, Surroundings& around);  // in the row's folder only
  std::string err;
  int status;
  void (*inputs)(const fs::path& work) = nullptr;  // besides the points, in both folders
};

void PrintTo(const PlacementRow& row, std::ostream* os) { *os << row.name; }

const std::vector<std::string> ToShapefile = {"-i", "in.shp", "-o", "out.shp"};
const std::vector<std::string> ToGeoPackage = {"-i", "in.shp", "-o", "out.gpkg", "-f", "GPKG"};
const std::vector<std::string> CellsInMask = {"-i", "in.shp", "-o", "out.shp", "-cells", "-clip", "mask.shp"};

const std::vector<PlacementRow>& PlacementRows() {
  static const std::string longStem(251, 'n');
  static const std::string longGeoJson = std::string(247, 'j') + ".geojson";
  static const std::vector<PlacementRow> rows = {
      // SQLite would replay an earlier file's logs into the new one.
      {"StaleWalAndShm", ToGeoPackage,
       [](const fs::path& w, Surroundings& a) { LeaveSqlite(w / "out.gpkg", "wal", a); }, "", 0},
      {"HotJournal", ToGeoPackage,
       [](const fs::path& w, Surroundings& a) { LeaveSqlite(w / "out.gpkg", "journal", a); }, "", 0},
      {"LogWithoutItsDatabase", ToGeoPackage,
       [](const fs::path& w, Surroundings&) { WriteFile(w / "out.gpkg-wal", "a stale log"); }, "", 0},
      {"LiveWriterRefused", ToGeoPackage,
       [](const fs::path& w, Surroundings& a) { LeaveSqlite(w / "out.gpkg", "writer", a); },
       "The output is open in another program: out.gpkg\n", 1},
      {"LiveReaderRefused", ToGeoPackage,
       [](const fs::path& w, Surroundings& a) { LeaveSqlite(w / "out.gpkg", "reader", a); },
       "The output is open in another program: out.gpkg\n", 1},
      {"LogIsAFolder", ToGeoPackage,
       [](const fs::path& w, Surroundings&) { fs::create_directory(w / "out.gpkg-journal"); },
       "Unable to open: out.gpkg-journal\n", 1},
      // Hidden folders of killed runs go; those of live runs, of other outputs
      // and of unknown owners stay.
      {"AbandonedSetFolder", ToShapefile,
       [](const fs::path& w, Surroundings&) { LeftFolder(w, "out", EndedProcess(), "out.shp"); }, "", 0},
      {"AbandonedGeoPackageFolder", ToGeoPackage,
       [](const fs::path& w, Surroundings&) { LeftFolder(w, "out.gpkg", EndedProcess(), "out.gpkg"); }, "", 0},
      {"LiveRunsFolderKept", ToShapefile,
       [](const fs::path& w, Surroundings& a) { a.kept.push_back(LeftFolder(w, "out", getpid(), "out.shp")); }, "",
       0},
      {"LockedFolderKept", ToShapefile,
       [](const fs::path& w, Surroundings& a) {
         a.kept.push_back(LeftFolder(w, "out", EndedProcess(), "out.shp"));
         const int lock = open((w / a.kept.back()).c_str(), O_RDONLY | O_DIRECTORY);
         ASSERT_EQ(flock(lock, LOCK_EX), 0);
         a.locks.push_back(lock);
       },
       "", 0},
      {"OtherOutputsFolderKept", ToShapefile,
       [](const fs::path& w, Surroundings& a) {
         a.kept.push_back(LeftFolder(w, "outer", EndedProcess(), "outer.shp"));
       },
       "", 0},
      {"UsersLookalikeFolderKept", ToShapefile,
       [](const fs::path& w, Surroundings& a) {
         a.kept.push_back(".out-2024-backup");
         fs::create_directory(w / a.kept.back());
         WriteFile(w / a.kept.back() / "out.shp", "the user's");
       },
       "", 0},
      {"OwnerlessTemporaryKept", ToShapefile,
       [](const fs::path& w, Surroundings& a) {
         a.kept.push_back(".out-x1y2z3w4.shp");
         WriteFile(w / a.kept.back(), "half written");
       },
       "", 0},
      // Names of 255 bytes, the system's limit.
      {"LongestShapefileName", {"-i", "in.shp", "-o", longStem + ".shp"}, nullptr, "", 0},
      {"LongestGeoJsonName", {"-i", "in.shp", "-o", longGeoJson, "-f", "GeoJSON"}, nullptr, "", 0},
      // Every invalid polygon is named, then counted.
      {"SeveralInvalidMaskPolygons", CellsInMask,
       [](const fs::path& w, Surroundings&) {
         WritePolygonShapes(w / "mask", {{Bowtie(0)}, {Square}, {Bowtie(20)}});
       },
       "Invalid polygon in the clip mask: shape 0 (Self-intersection[5 5])\n"
       "Invalid polygon in the clip mask: shape 2 (Self-intersection[25 5])\n"
       "2 polygons of the clip mask are invalid; ogr2ogr -makevalid can repair them.\n",
       1},
      {"SeveralInvalidGdalMaskPolygons", {"-i", "in.shp", "-o", "out.shp", "-clip", "mask.gpkg"},
       [](const fs::path& w, Surroundings& a) {
         WritePolygonShapes(a.aside / "mask", {{Bowtie(0)}, {Square}, {Bowtie(20)}});
         const ProgramResult converted = RunProgram(
             "/usr/bin/ogr2ogr", {"-f", "GPKG", (w / "mask.gpkg").string(), (a.aside / "mask.shp").string()}, a.aside);
         ASSERT_EQ(converted.status, 0) << "ogr2ogr (gdal-bin) is needed: " << converted.err;
       },
       // A GeoPackage's features are named by their FIDs, from 1.
       "Invalid polygon in the clip mask: shape 1 (Self-intersection[5 5])\n"
       "Invalid polygon in the clip mask: shape 3 (Self-intersection[25 5])\n"
       "2 polygons of the clip mask are invalid; ogr2ogr -makevalid can repair them.\n",
       1},
      // Holes judged quickly only when they keep off their shell; the rest by
      // the whole polygon's check, with its reason.
      {"HoleTouchingItsShell", CellsInMask, nullptr, "", 0,
       [](const fs::path& w) { WritePolygonShapes(w / "mask", {{Frame, {{20, 40}, {20, 60}, {0, 50}, {20, 40}}, Pond}}); }},
      {"HolesCrossingEachOther", CellsInMask,
       [](const fs::path& w, Surroundings&) {
         WritePolygonShapes(w / "mask", {{Frame, Lake, {{55, 55}, {75, 55}, {75, 75}, {55, 75}, {55, 55}}}});
       },
       "Invalid polygon in the clip mask: shape 0 (Self-intersection[60 55])\n", 1},
      {"HoleCrossingItsShell", CellsInMask,
       [](const fs::path& w, Surroundings&) {
         WritePolygonShapes(w / "mask", {{Frame, {{90, 40}, {110, 40}, {110, 60}, {90, 60}, {90, 40}}}});
       },
       "Invalid polygon in the clip mask: shape 0 (Self-intersection[100 40])\n", 1},
      // Rings in any order: each hole goes to the smallest outer ring around
      // it, so the cells are those of the mask with each shell before its holes.
      {"HolesInTheirSmallestShell", CellsInMask,
       [](const fs::path& w, Surroundings&) { WritePolygonShapes(w / "mask", {{Well, Lake, Pond, Frame, Island}}); },
       "", 0, [](const fs::path& w) { WritePolygonShapes(w / "mask", {{Frame, Lake, Pond, Island, Well}}); }},
  };
  return rows;
}

void WriteInputs(const PlacementRow& row, const fs::path& work) {
  WritePoints(work / "in", UniformPoints(60, {0, 0, 100, 100}, 24));
  if (row.inputs != nullptr) row.inputs(work);
}

class Placement : public testing::TestWithParam<PlacementRow> {};

TEST_P(Placement, EndsWithItsMessageAndItsFolder) {
  const PlacementRow& row = GetParam();
  ScratchDir scratch;
  WriteInputs(row, scratch.Work());
  Surroundings around;
  around.aside = scratch.Root() / "aside" / "work";
  fs::create_directories(around.aside);
  if (row.spoil != nullptr) row.spoil(scratch.Work(), around);
  const auto before = FolderState(scratch.Work());
  const ProgramResult result = RunTool(row.args, scratch.Work(), {0, {}, 0, FixedDate, 0});
  EXPECT_EQ(result.err, row.err);
  EXPECT_EQ(result.status, row.status);
  if (row.status != 0) {
    EXPECT_EQ(FolderState(scratch.Work()), before);
    return;
  }
  ScratchDir clean;
  WriteInputs(row, clean.Work());
  const auto inputs = FolderState(clean.Work());
  ASSERT_EQ(RunTool(row.args, clean.Work(), {0, {}, 0, FixedDate, 0}).status, 0);
  auto expected = FolderState(clean.Work());
  for (const auto& [name, content] : before) {
    if (inputs.count(name) != 0) expected[name] = content;  // the row's own inputs
    for (const std::string& kept : around.kept) {
      if (name == kept || name.rfind(kept + "/", 0) == 0) expected[name] = content;
    }
  }
  EXPECT_EQ(FolderState(scratch.Work()), expected);
}

INSTANTIATE_TEST_SUITE_P(Output, Placement, testing::ValuesIn(PlacementRows()), RowName());

// Two runs write the same set at once: the second starts once the first has
// renamed one file of its set and is slowed before the others. Without one lock
// across a set's renames the second's files would land between the first's.
TEST(ConcurrentOutput, TwoRunsLeaveOneWholeSet) {
  if (std::getenv("CELLQUILL_TOOL_WRAPPER") != nullptr) {
    GTEST_SKIP() << "the slowed renames would be the wrapper's";
  }
#if defined(__SANITIZE_ADDRESS__)
  // The shim would be loaded ahead of the sanitizer's runtime, which then
  // refuses to start the tool.
  GTEST_SKIP() << "a preloaded library cannot come before AddressSanitizer's";
#endif
  const auto writeInputs = [](const fs::path& work) {
    WritePoints(work / "few", UniformPoints(30, {0, 0, 100, 100}, 1));
    WritePoints(work / "many", UniformPoints(300, {0, 0, 100, 100}, 2));
  };
  std::vector<std::map<std::string, std::string>> alone;
  for (const char* input : {"few.shp", "many.shp"}) {
    ScratchDir clean;
    writeInputs(clean.Work());
    ASSERT_EQ(RunTool({"-i", input, "-o", "out.shp"}, clean.Work()).status, 0);
    alone.push_back(FolderState(clean.Work()));
  }
  ScratchDir scratch;
  writeInputs(scratch.Work());
  const fs::path aside = scratch.Root() / "aside" / "work";
  const fs::path mark = scratch.Root() / "aside" / "renamed";
  fs::create_directories(aside);
  const ChildSetup slowAfterFirst{
      0, {}, 0, {std::string("LD_PRELOAD=") + SLOW_RENAME_SHIM, "SLOW_RENAME_MS=300", "SLOW_RENAME_MARK=" + mark.string()}, 0};
  for (int round = 0; round < 2; ++round) {
    fs::remove(mark);
    const pid_t first = StartTool({"-i", "few.shp", "-o", "out.shp"}, scratch.Work(), slowAfterFirst);
    for (int wait = 0; wait < 3000 && !fs::exists(mark); ++wait) usleep(1000);
    ASSERT_TRUE(fs::exists(mark)) << "the first run renamed nothing";
    const ProgramResult second = RunTool({"-i", (scratch.Work() / "many.shp").string(), "-o",
                                          (scratch.Work() / "out.shp").string()},
                                         aside);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(FinishProgram(first, scratch.Work()).status, 0);
    const auto state = FolderState(scratch.Work());
    EXPECT_TRUE(state == alone[0] || state == alone[1]) << "round " << round << ": a mixed set";
  }
}

}  // namespace
