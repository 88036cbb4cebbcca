// Faults of the run's surroundings, end to end: a disk that fills up, sidecar
// files that are folders, FIFOs, devices or links into the input, inputs that are
// no regular files, an interruption. Each run ends with its message and status 1
// (or by its signal), and the folder is as it was: the input, an earlier output
// of the same name and every other entry byte for byte, no temporary file left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstring>

#include "FolderFiles.h"
#include "PointMakers.h"
#include "ShapeFixtures.h"
#include "TestRows.h"
#include "ToolRun.h"

namespace {

const std::string Overwrite = "Output would overwrite the input! Can't proceed!\n";
const std::string ProjectionText = "PROJCS[\"Local\",UNIT[\"Meter\",1.0]]";

// `count` points in a square of 100 km.
Points RandomPoints(int count, unsigned seed) { return UniformPoints(count, {0, 0, 100000, 100000}, seed); }

// An output set of an earlier run under `stem`: any bytes do, they must stay.
void WriteEarlierOutput(const fs::path& stem) {
  for (const char* extension : {".shp", ".shx", ".dbf", ".prj"}) {
    fs::path file = stem;
    file += extension;
    WriteFile(file, "earlier output " + file.filename().string());
  }
}

// The input `in` (with a projection) and an earlier output `out`, both beside
// the tool; `points` random points in the input.
void InputAndEarlierOutput(const fs::path& work, int points) {
  WritePoints(work / "in", RandomPoints(points, 10));
  WriteFile(work / "in.prj", ProjectionText);
  WriteEarlierOutput(work / "out");
}

void Replace(const fs::path& entry, void (*make)(const fs::path&)) {
  fs::remove(entry);
  make(entry);
}

void MakeFolder(const fs::path& entry) { fs::create_directory(entry); }
void MakeFifo(const fs::path& entry) { ASSERT_EQ(mkfifo(entry.c_str(), 0644), 0); }
void LinkToDevZero(const fs::path& entry) { fs::create_symlink("/dev/zero", entry); }

// The input holds `points` random points; `spoil` then puts the fault in place.
struct OutputFault {
  const char* name;
  int points;
  void (*spoil)(const fs::path& work);
  std::string err;
  off_t fileSizeLimit;
};

void Nothing(const fs::path&) {}

void PrintTo(const OutputFault& row, std::ostream* os) { *os << row.name; }

const std::vector<OutputFault>& OutputFaults() {
  static const std::vector<OutputFault> faults = {
      // Refused while the shapes are written: the 8 KiB limit is passed mid-run.
      {"FileSizeLimitWhileWriting", 200, Nothing,
       "Couldn't write shape to output file!\n", 8192},
      // A small output waits in the buffers until the files are closed: the 11
      // edges of 6 points make a 1068-byte shapefile, which passes the limit there,
      // and a 923-byte table, which fits.
      {"FileSizeLimitAtClose", 6, Nothing,
       "Couldn't write shape to output file!\n", 1000},
      {"ProjectionIsAFolder",
       6, [](const fs::path& w) { Replace(w / "in.prj", MakeFolder); },
       "Unable to open: in.prj\n", 0},
      {"ProjectionIsAFifo",
       6, [](const fs::path& w) { Replace(w / "in.prj", MakeFifo); },
       "Unable to open: in.prj\n", 0},
      {"ProjectionIsDevZero",
       6, [](const fs::path& w) { Replace(w / "in.prj", LinkToDevZero); },
       "Unable to open: in.prj\n", 0},
      {"ProjectionBeyondAnyRealOne",
       6, [](const fs::path& w) {
         WriteFile(w / "in.prj", std::string((1 << 20) + 1, ' '));
       },
       "Unable to open: in.prj\n", 0},
      // The input has no projection, so the output's would be removed.
      {"OutputProjectionIsAFolder",
       6, [](const fs::path& w) {
         fs::remove(w / "in.prj");
         Replace(w / "out.prj", MakeFolder);
       },
       "Unable to open: out.prj\n", 0},
      {"StaleIndexIsAFolder",
       6, [](const fs::path& w) { MakeFolder(w / "out.qix"); },
       "Unable to open: out.qix\n", 0},
      {"InputIsAFifo", 6, [](const fs::path& w) { Replace(w / "in.shp", MakeFifo); },
       "Unable to open: in.shp\n", 0},
      {"IndexIsAFifo", 6, [](const fs::path& w) { Replace(w / "in.shx", MakeFifo); },
       "Unable to open: in.shp\n", 0},
      {"InputIsAFolder",
       6, [](const fs::path& w) { Replace(w / "in.shp", MakeFolder); },
       "Unable to open: in.shp\n", 0},
      {"InputIsADevice",
       6, [](const fs::path& w) { Replace(w / "in.shp", LinkToDevZero); },
       "Unable to open: in.shp\n", 0},
      // Files the run writes or removes that are files of the input by another name.
      {"ProjectionLinkIntoInput",
       6, [](const fs::path& w) {
         fs::remove(w / "out.prj");
         fs::create_symlink("in.shx", w / "out.prj");
       },
       Overwrite, 0},
      {"CodePageLinkIntoInput",
       6, [](const fs::path& w) { fs::create_symlink("in.shp", w / "out.cpg"); },
       Overwrite, 0},
      {"IndexHardLinkIntoInput",
       6, [](const fs::path& w) { fs::create_hard_link(w / "in.shx", w / "out.qix"); },
       Overwrite, 0},
      {"UpperCaseSidecarLinkIntoInput",
       6, [](const fs::path& w) { fs::create_symlink("in.prj", w / "out.SBN"); },
       Overwrite, 0},
      {"LinkIntoUpperCaseInput",
       6, [](const fs::path& w) {
         fs::rename(w / "in.shp", w / "in.SHP");
         fs::rename(w / "in.prj", w / "in.PRJ");
         fs::remove(w / "out.prj");
         fs::create_symlink("in.PRJ", w / "out.prj");
       },
       Overwrite, 0},
  };
  return faults;
}

class OutputFaultTest : public testing::TestWithParam<OutputFault> {};

TEST_P(OutputFaultTest, EndsWithItsMessageAndChangesNoFile) {
  const OutputFault& row = GetParam();
  ScratchDir scratch;
  InputAndEarlierOutput(scratch.Work(), row.points);
  row.spoil(scratch.Work());
  const auto before = FolderState(scratch.Work());
  const ProgramResult result =
      RunTool({"-i", "in.shp", "-o", "out.shp"}, scratch.Work(), {row.fileSizeLimit, {}, 0, {}});
  EXPECT_EQ(result.err, row.err);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(FolderState(scratch.Work()), before);
}

INSTANTIATE_TEST_SUITE_P(Faults, OutputFaultTest, testing::ValuesIn(OutputFaults()), RowName());

// A small tmpfs mounted on a folder for the test's life; `mounted` says whether
// the system allowed it (it takes root, or a user namespace).
class SmallTmpfs {
 public:
  SmallTmpfs(const fs::path& folder, const std::string& size) : folder(folder) {
    fs::create_directory(folder);
    mounted = mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
  }
  ~SmallTmpfs() {
    if (mounted) umount2(folder.c_str(), MNT_DETACH);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  bool mounted = false;

 private:
  fs::path folder;
};

// The output of 200 points does not fit on a 64 KiB disk.
TEST(Faults, FullDiskLeavesTheEarlierOutput) {
  ScratchDir scratch;
  SmallTmpfs disk(scratch.Work() / "disk", "64k");
  if (!disk.mounted) GTEST_SKIP() << "mounting a tmpfs is not allowed here: " << std::strerror(errno);
  InputAndEarlierOutput(scratch.Work(), 200);
  WriteEarlierOutput(scratch.Work() / "disk" / "out");
  const auto before = FolderState(scratch.Work());
  const ProgramResult result = RunTool({"-i", "in.shp", "-o", "disk/out.shp"}, scratch.Work());
  EXPECT_EQ(result.err, "Couldn't write shape to output file!\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(FolderState(scratch.Work()), before);
}

// Killed while it writes a large output: the temporary files go with it, and the
// earlier output stays. The table is written while the diagram is computed, on
// a second thread; the shapes after it.
TEST(Faults, TerminatedMidWriteLeavesTheEarlierOutput) {
  if (std::getenv("CELLQUILL_TOOL_WRAPPER") != nullptr) {
    GTEST_SKIP() << "the signal would reach the wrapper, not the tool";
  }
  struct Stage {
    const char* extension;
    std::uintmax_t bytes;  // written to the staged file of this extension
  };
  for (const Stage stage : {Stage{".dbf", 1u << 20}, Stage{".shp", 4u << 20}}) {
    ScratchDir scratch;
    InputAndEarlierOutput(scratch.Work(), 300000);
    const auto before = FolderState(scratch.Work());
    const pid_t tool = StartTool({"-i", "in.shp", "-o", "out.shp"}, scratch.Work());
    bool writing = false;
    while (!writing) {
      // The set is staged in a hidden folder beside the output.
      for (const auto& entry : fs::directory_iterator(scratch.Work())) {
        const fs::path staged = entry.path() / (std::string("out") + stage.extension);
        std::error_code unknown;
        writing = writing || (entry.path().filename().string().rfind(".out-", 0) == 0 &&
                              fs::file_size(staged, unknown) > stage.bytes && !unknown);
      }
      if (waitpid(tool, nullptr, WNOHANG) != 0) break;  // ended already: the test fails below
      usleep(1000);
    }
    ASSERT_TRUE(writing) << "the run ended before it was seen writing its " << stage.extension;
    kill(tool, SIGTERM);
    const ProgramResult result = FinishProgram(tool, scratch.Work());
    EXPECT_EQ(result.signal, SIGTERM) << stage.extension;
    EXPECT_EQ(FolderState(scratch.Work()), before) << stage.extension;
  }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif

// The least address-space limit (as `ulimit -v` sets), a multiple of `step`
// up to `most`, under which `holds` does, found by halving: it is taken to fail
// under 0 and to hold under `most`.
template <class Holds>
size_t LeastLimit(size_t step, size_t most, Holds holds) {
  size_t low = 0, high = most;
  while (high - low > step) {
    const size_t middle = low + (high - low) / 2 / step * step;
    (holds(middle) ? high : low) = middle;
  }
  return high;
}

// Under every limit from the least the tool starts in to the least its run
// finishes in, the run says that memory ran out, wherever it ran out
// (shapelib's open of the input included), and leaves no temporary file. Below
// that range the loader or the libraries' start-up fail before main, which is no
// run of the tool's; above it the run has what it needs. The tool loads GDAL
// only for a run that needs it, so the range lies a few MB above what its own
// libraries take; it is found by halving rather than walked down to.
TEST(Faults, MemoryRunningOutAnywhereSaysSo) {
  if (std::getenv("CELLQUILL_TOOL_WRAPPER") != nullptr || UnderAddressSanitizer) {
    GTEST_SKIP() << "a memory checker needs more address space than the limits leave";
  }
  ScratchDir scratch;
  WritePoints(scratch.Work() / "in", RandomPoints(50, 5));
  const auto run = [&](size_t limit) {
    return RunTool({"-i", "in.shp", "-o", "out.shp"}, scratch.Work(), {0, {}, limit, {}, 0});
  };
  constexpr size_t Step = 64 << 10;
  constexpr size_t Plenty = 1 << 30;
  const size_t starts = LeastLimit(Step, Plenty, [&](size_t limit) {
    const ProgramResult start = RunTool({"-v"}, scratch.Work(), {0, {}, limit, {}, 0});
    return start.status == 1 && start.out.find("cellquill") != std::string::npos;
  });
  const size_t finishes = LeastLimit(Step, Plenty, [&](size_t limit) { return run(limit).status == 0; });
  ASSERT_LT(starts, finishes) << "the run needs no more than the start";
  int outOfMemory = 0;
  for (size_t limit = starts; limit < finishes; limit += Step) {
    const ProgramResult result = run(limit);
    SCOPED_TRACE("address space limit " + std::to_string(limit));
    if (result.status != 0) {
      EXPECT_EQ(result.err, "Fatal error! Out of memory!\n");
      EXPECT_EQ(result.status, 1);
      ++outOfMemory;
    }
    for (const std::string& name : ListFiles(scratch.Work())) EXPECT_NE(name[0], '.') << name;
  }
  EXPECT_GT(outOfMemory, 0) << "no limit made memory run out";
}

// A standard descriptor closed at the start must not become an output file's:
// the debug dump and the merge warning would land in it. The output is what an
// ordinary run writes.
TEST(Faults, ClosedStandardStreamsTakeNoFile) {
  if (std::getenv("CELLQUILL_TOOL_WRAPPER") != nullptr) {
    GTEST_SKIP() << "the descriptors would be closed for the wrapper, not the tool";
  }
  for (const std::vector<int>& closed : {std::vector<int>{1}, std::vector<int>{0, 1, 2}}) {
    ScratchDir scratch;
    Points points = RandomPoints(50, 3);
    points.push_back(points.front());  // a merge warning after the files are open
    WritePoints(scratch.Work() / "in", points);
    ASSERT_EQ(RunTool({"-i", "in.shp", "-o", "plain.shp"}, scratch.Work()).status, 0);
    const ProgramResult result =
        RunTool({"-debug", "-i", "in.shp", "-o", "out.shp"}, scratch.Work(), {0, closed, 0, {}});
    EXPECT_EQ(result.status, 0);
    for (const std::string extension : {".shp", ".shx", ".dbf"}) {
      EXPECT_TRUE(ReadFile(scratch.Work() / ("out" + extension)) ==
                  ReadFile(scratch.Work() / ("plain" + extension)))
          << extension << " differs with " << closed.size() << " descriptors closed";
    }
  }
}

}  // namespace
