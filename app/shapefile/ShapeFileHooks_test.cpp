// ShapeFileHooks: the same bytes and results as shapelib's stdio hooks, and a
// refused write surfaces through shapelib's own results.
#include "ShapeFileHooks.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ArcVertices.h"
#include "FolderFiles.h"
#include "PointMakers.h"
#include "ScratchDir.h"
#include "TestRows.h"

namespace {

SAHooks DefaultHooks() {
  SAHooks hooks;
  SASetupDefaultHooks(&hooks);
  hooks.Error = [](const char*) {};
  return hooks;
}

SAHooks BufferedHooks() {
  SAHooks hooks = DefaultHooks();
  SetupBufferedHooks(&hooks);
  return hooks;
}

// Float coordinates widened to double, as the tool writes them.
std::vector<ArcVertices> RandomEdges(int count, unsigned seed) {
  const Points ends = UniformPoints(2 * count, {-5000, -5000, 10000, 10000}, seed);
  auto asFloat = [](double v) { return static_cast<double>(static_cast<float>(v)); };
  std::vector<ArcVertices> edges;
  for (size_t k = 0; k < ends.size(); k += 2) {
    edges.push_back(ArcVertices{{asFloat(ends[k][0]), asFloat(ends[k + 1][0])},
                                {asFloat(ends[k][1]), asFloat(ends[k + 1][1])}});
  }
  return edges;
}

// Where writing an output set first failed; -1 when it never did.
struct WriteFailures {
  int shape = -1;
  int record = -1;
};

// Writes one Arc shape and one (ID, COMMENT) record per edge, the way the tool
// does, up to the first failure; with `rewrite`, then rewrites a few early shapes
// and records in place.
WriteFailures WriteEdgeSet(const std::string& stem, SAHooks hooks, const std::vector<ArcVertices>& edges,
                           bool rewrite) {
  WriteFailures failures;
  SHPHandle shapes = SHPCreateLL((stem + ".shp").c_str(), SHPT_ARC, &hooks);
  DBFHandle table = DBFCreateLL((stem + ".dbf").c_str(), "LDID/87", &hooks);
  EXPECT_NE(shapes, nullptr);
  EXPECT_NE(table, nullptr);
  if (shapes == nullptr || table == nullptr) return failures;
  EXPECT_EQ(DBFAddField(table, "ID", FTInteger, 10, 0), 0);
  EXPECT_EQ(DBFAddField(table, "COMMENT", FTString, 64, 0), 1);
  const int count = static_cast<int>(edges.size());
  // `at` -1 appends, as the tool does; an index rewrites that shape.
  auto writeShape = [&](int at, const ArcVertices& e, int index) {
    SHPObject* shape = SHPCreateSimpleObject(SHPT_ARC, 2, e.xs, e.ys, nullptr);
    SHPComputeExtents(shape);
    if (SHPWriteObject(shapes, at, shape) < 0 && failures.shape < 0) failures.shape = index;
    SHPDestroyObject(shape);
  };
  auto writeRecord = [&](int at, int id, const char* comment) {
    if ((!DBFWriteIntegerAttribute(table, at, 0, id) ||
         !DBFWriteStringAttribute(table, at, 1, comment)) &&
        failures.record < 0) {
      failures.record = at;
    }
  };
  for (int i = 0; i < count && failures.shape < 0 && failures.record < 0; ++i) {
    writeShape(-1, edges[static_cast<size_t>(i)], i);
    writeRecord(i, i, "No Comment");
  }
  if (rewrite) {
    for (int i : {0, count / 2, 1}) {
      writeShape(i, edges[static_cast<size_t>(count - 1 - i)], i);
      writeRecord(i, -i, "Rewritten");
    }
  }
  SHPClose(shapes);
  DBFClose(table);
  return failures;
}

struct OutputCase {
  const char* name;
  int edgeCount;
  bool rewrite;
};

void PrintTo(const OutputCase& row, std::ostream* out) { *out << row.name; }

class OutputSet : public testing::TestWithParam<OutputCase> {};

TEST_P(OutputSet, IsByteIdenticalToTheDefaultHooks) {
  const OutputCase& row = GetParam();
  const std::vector<ArcVertices> edges = RandomEdges(row.edgeCount, 27);
  ScratchDir scratch;
  WriteEdgeSet(scratch.File("stdio"), DefaultHooks(), edges, row.rewrite);
  const WriteFailures failures =
      WriteEdgeSet(scratch.File("buffered"), BufferedHooks(), edges, row.rewrite);
  EXPECT_EQ(failures.shape, -1);
  EXPECT_EQ(failures.record, -1);
  for (const char* extension : {".shp", ".shx", ".dbf"}) {
    const std::string expected = ReadFile(scratch.File("stdio" + std::string(extension)));
    const std::string actual = ReadFile(scratch.File("buffered" + std::string(extension)));
    EXPECT_GT(expected.size(), 0u) << extension;
    EXPECT_TRUE(actual == expected) << extension << ": " << actual.size() << " bytes written, "
                                    << expected.size() << " expected";
  }
}

// 30,000 edges make every file outgrow one buffer, so the writes spill and the
// rewrites seek back out of the buffered window.
INSTANTIATE_TEST_SUITE_P(BufferedFileHooks, OutputSet,
                         testing::Values(OutputCase{"NoEdges", 0, false},
                                         OutputCase{"ThreeEdges", 3, false},
                                         OutputCase{"ThousandsOfEdges", 4000, false},
                                         OutputCase{"SpillingBuffers", 30000, false},
                                         OutputCase{"RewritesWithinTheBuffer", 3000, true},
                                         OutputCase{"RewritesBehindTheBuffer", 30000, true}),
                         RowName());

// A Point file written through the default hooks, with a null shape every
// `nullEvery` records (0: none).
void WritePointFile(const std::string& name, int count, int nullEvery) {
  SAHooks hooks = DefaultHooks();
  SHPHandle shapes = SHPCreateLL(name.c_str(), SHPT_POINT, &hooks);
  ASSERT_NE(shapes, nullptr);
  const Points points = UniformPoints(count, {-1.0e6, -1.0e6, 2.0e6, 2.0e6}, 61);
  for (int i = 0; i < count; ++i) {
    const Point& p = points[static_cast<size_t>(i)];
    const bool isNull = nullEvery > 0 && i % nullEvery == nullEvery - 1;
    SHPObject* shape = SHPCreateSimpleObject(isNull ? SHPT_NULL : SHPT_POINT, isNull ? 0 : 1,
                                             &p[0], &p[1], nullptr);
    ASSERT_GE(SHPWriteObject(shapes, -1, shape), 0);
    SHPDestroyObject(shape);
  }
  SHPClose(shapes);
}

void ExpectSameShape(const SHPObject* expected, const SHPObject* actual, int index) {
  ASSERT_NE(expected, nullptr) << "shape " << index;
  ASSERT_NE(actual, nullptr) << "shape " << index;
  EXPECT_EQ(actual->nSHPType, expected->nSHPType) << "shape " << index;
  ASSERT_EQ(actual->nVertices, expected->nVertices) << "shape " << index;
  for (int v = 0; v < expected->nVertices; ++v) {
    EXPECT_EQ(actual->padfX[v], expected->padfX[v]) << "shape " << index;
    EXPECT_EQ(actual->padfY[v], expected->padfY[v]) << "shape " << index;
  }
  EXPECT_EQ(actual->dfXMin, expected->dfXMin) << "shape " << index;
  EXPECT_EQ(actual->dfYMax, expected->dfYMax) << "shape " << index;
}

struct InputCase {
  const char* name;
  int pointCount;
  int nullEvery;
};

void PrintTo(const InputCase& row, std::ostream* out) { *out << row.name; }

class PointInput : public testing::TestWithParam<InputCase> {};

TEST_P(PointInput, ReadsTheSameObjectsAsTheDefaultHooks) {
  const InputCase& row = GetParam();
  ScratchDir scratch;
  const std::string name = scratch.File("points.shp");
  WritePointFile(name, row.pointCount, row.nullEvery);
  SAHooks stdio = DefaultHooks();
  SAHooks buffered = BufferedHooks();
  SHPHandle expected = SHPOpenLL(name.c_str(), "rb", &stdio);
  SHPHandle actual = SHPOpenLL(name.c_str(), "rb", &buffered);
  ASSERT_NE(expected, nullptr);
  ASSERT_NE(actual, nullptr);
  int expectedCount = 0, actualCount = 0, expectedType = 0, actualType = 0;
  double expectedMin[4], expectedMax[4], actualMin[4], actualMax[4];
  SHPGetInfo(expected, &expectedCount, &expectedType, expectedMin, expectedMax);
  SHPGetInfo(actual, &actualCount, &actualType, actualMin, actualMax);
  EXPECT_EQ(actualCount, row.pointCount);
  EXPECT_EQ(actualCount, expectedCount);
  EXPECT_EQ(actualType, expectedType);
  EXPECT_EQ(actualMin[0], expectedMin[0]);
  EXPECT_EQ(actualMax[1], expectedMax[1]);
  // File order first, then backwards, which seeks out of the window every time.
  std::vector<int> order;
  for (int i = 0; i < expectedCount; ++i) order.push_back(i);
  for (int i = expectedCount - 1; i >= 0; i -= 97) order.push_back(i);
  for (int index : order) {
    SHPObject* want = SHPReadObject(expected, index);
    SHPObject* got = SHPReadObject(actual, index);
    ExpectSameShape(want, got, index);
    SHPDestroyObject(want);
    SHPDestroyObject(got);
    if (testing::Test::HasFailure()) break;
  }
  EXPECT_EQ(SHPReadObject(actual, expectedCount), nullptr);
  SHPClose(expected);
  SHPClose(actual);
}

// 150,000 records make the .shp outgrow one buffer and the .shx (1.2 MB) large
// enough to be read in one piece past the buffer.
INSTANTIATE_TEST_SUITE_P(BufferedFileHooks, PointInput,
                         testing::Values(InputCase{"NoPoints", 0, 0},
                                         InputCase{"FivePoints", 5, 0},
                                         InputCase{"NullShapesAmongPoints", 500, 7},
                                         InputCase{"BeyondOneBuffer", 150000, 0}),
                         RowName());

// One step of a scripted file session: a seek, then a read, a write, a tell or a
// flush; a seek between reads and writes keeps the session valid for stdio too.
struct Step {
  int whence;
  long offset;
  char action;  // 'r', 'w', 't' or 'f'
  size_t size;
};

std::vector<Step> RandomSession(unsigned seed) {
  std::mt19937 random(seed);
  const size_t sizes[] = {1, 7, 88, 100, 4096, 300000, (size_t{1} << 20) - 5, 1600000};
  std::vector<Step> steps;
  long length = 0;  // an upper bound of the file's length, to aim the seeks
  for (int i = 0; i < 200; ++i) {
    Step step{};
    step.whence = std::uniform_int_distribution<int>(0, 2)(random);
    const long aim = std::uniform_int_distribution<long>(0, length + 100)(random);
    step.offset = step.whence == SEEK_SET ? aim : step.whence == SEEK_END ? aim - length : 0;
    step.action = "rwwtf"[std::uniform_int_distribution<int>(0, 4)(random)];
    step.size = sizes[std::uniform_int_distribution<int>(0, 7)(random)];
    if (step.action == 'w') length += static_cast<long>(step.size) + 100;
    steps.push_back(step);
  }
  return steps;
}

// Every result, every byte read and the final file agree with the stdio hooks.
TEST(BufferedFileHooks, AnswerEveryCallAsTheStdioHooksDo) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("session seed " + std::to_string(seed));
    ScratchDir scratch;
    SAHooks stdio = DefaultHooks();
    SAHooks buffered = BufferedHooks();
    SAFile expected = stdio.FOpen(scratch.File("stdio.bin").c_str(), "wb+");
    SAFile actual = buffered.FOpen(scratch.File("buffered.bin").c_str(), "wb+");
    ASSERT_NE(expected, nullptr);
    ASSERT_NE(actual, nullptr);
    int stepIndex = 0;
    for (const Step& step : RandomSession(seed)) {
      SCOPED_TRACE("step " + std::to_string(stepIndex++));
      ASSERT_EQ(buffered.FSeek(actual, static_cast<SAOffset>(step.offset), step.whence),
                stdio.FSeek(expected, static_cast<SAOffset>(step.offset), step.whence));
      if (step.action == 'w') {
        // Bytes that tell the step and their place apart.
        std::vector<unsigned char> bytes(step.size);
        for (size_t i = 0; i < bytes.size(); ++i) {
          bytes[i] = static_cast<unsigned char>(stepIndex * 37 + i % 251);
        }
        ASSERT_EQ(buffered.FWrite(bytes.data(), 1, step.size, actual),
                  stdio.FWrite(bytes.data(), 1, step.size, expected));
      } else if (step.action == 'r') {
        std::vector<unsigned char> want(step.size), got(step.size);
        ASSERT_EQ(buffered.FRead(got.data(), 1, step.size, actual),
                  stdio.FRead(want.data(), 1, step.size, expected));
        ASSERT_TRUE(got == want);
      } else if (step.action == 't') {
        ASSERT_EQ(buffered.FTell(actual), stdio.FTell(expected));
      } else {
        ASSERT_EQ(buffered.FFlush(actual), stdio.FFlush(expected));
      }
    }
    EXPECT_EQ(buffered.FClose(actual), 0);
    EXPECT_EQ(stdio.FClose(expected), 0);
    EXPECT_TRUE(ReadFile(scratch.File("buffered.bin")) == ReadFile(scratch.File("stdio.bin")));
  }
}

TEST(BufferedFileHooks, OpenFailsAsFopenDoes) {
  ScratchDir scratch;
  SAHooks hooks = BufferedHooks();
  EXPECT_EQ(hooks.FOpen(scratch.File("missing.shp").c_str(), "rb"), nullptr);
  EXPECT_EQ(hooks.FOpen(scratch.File("missing.shp").c_str(), "r+b"), nullptr);
  EXPECT_EQ(hooks.FOpen(scratch.File("no-such-dir/out.shp").c_str(), "wb"), nullptr);
  SAFile created = hooks.FOpen(scratch.File("out.shp").c_str(), "wb");
  ASSERT_NE(created, nullptr);
  char byte = 0;
  EXPECT_EQ(hooks.FRead(&byte, 1, 1, created), 0u) << "a write-only file cannot be read";
  EXPECT_EQ(hooks.FClose(created), 0);
  SAFile readOnly = hooks.FOpen(scratch.File("out.shp").c_str(), "rb");
  ASSERT_NE(readOnly, nullptr);
  EXPECT_EQ(hooks.FWrite(&byte, 1, 1, readOnly), 0u) << "a read-only file cannot be written";
  EXPECT_EQ(hooks.FClose(readOnly), 0);
}

// A device that refuses every write, driven by a script of calls: 'w' writes one
// record, 'W' 3 MiB at once, 'f' flushes, 's' seeks far away, 'c' closes.
std::string RunOnFullDevice(SAHooks hooks, const std::string& script) {
  SAFile full = hooks.FOpen("/dev/full", "wb");
  if (full == nullptr) return "not opened";
  static std::vector<char> bytes(3 << 20);
  std::string results;
  for (char call : script) {
    long result = 0;
    switch (call) {
      case 'w': result = static_cast<long>(hooks.FWrite(bytes.data(), 88, 1, full)); break;
      case 'W': result = static_cast<long>(hooks.FWrite(bytes.data(), 1, bytes.size(), full)); break;
      case 'f': result = hooks.FFlush(full); break;
      case 's': result = static_cast<long>(hooks.FSeek(full, 1 << 30, SEEK_SET)); break;
      case 'c': result = hooks.FClose(full); break;
    }
    results += std::string(1, call) + "=" + std::to_string(result) + " ";
  }
  return results;
}

// Each refused write is reported by the call that writes the buffer out, and
// the refused bytes are dropped, so the next flush or close has nothing to fail.
TEST(BufferedFileHooks, ReportAFullDeviceWhereStdioDoes) {
  for (const char* script : {"wfwfc", "wwfc", "wc", "Wc", "wsc", "wswfc"}) {
    EXPECT_EQ(RunOnFullDevice(BufferedHooks(), script), RunOnFullDevice(DefaultHooks(), script));
  }
}

// What shapelib cannot tell, since SHPClose and DBFClose return nothing: the
// bytes refused when the buffer is written out at close mark the watcher's flag.
TEST(BufferedFileHooks, WatchedFileKeepsARefusalAtClose) {
  SAHooks hooks = BufferedHooks();
  char record[88] = {};
  bool refused = false;
  SAFile watched = hooks.FOpen("/dev/full", "wb");
  ASSERT_NE(watched, nullptr);
  WatchWrites(watched, &refused);
  EXPECT_EQ(hooks.FWrite(record, sizeof record, 1, watched), 1u);
  EXPECT_FALSE(refused) << "nothing has been written out yet";
  hooks.FClose(watched);
  EXPECT_TRUE(refused);
}

// Lowers the file size limit of the process, so that writes past it are refused
// as on a full disk (EFBIG instead of ENOSPC), and restores it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved);
    savedSignal = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedSignal);
  }

 private:
  rlimit saved{};
  void (*savedSignal)(int) = nullptr;
};

struct LimitCase {
  const char* name;
  rlim_t limit;
  int edgeCount;
};

void PrintTo(const LimitCase& row, std::ostream* out) { *out << row.name; }

class RefusedWrite : public testing::TestWithParam<LimitCase> {};

// A later shape or record fails visibly, and what fits below the limit stays
// readable: the headers written at close, at the start of each file, still land.
TEST_P(RefusedWrite, SurfacesThroughShapelibsResults) {
  const LimitCase& row = GetParam();
  ScratchDir scratch;
  const std::vector<ArcVertices> edges = RandomEdges(row.edgeCount, 5);
  WriteFailures failures;
  {
    FileSizeLimit limit(row.limit);
    failures = WriteEdgeSet(scratch.File("out"), BufferedHooks(), edges, false);
  }
  const int shapesThatFit = static_cast<int>((row.limit - 100) / 88);
  const int firstFailure = std::max(failures.shape, failures.record);
  EXPECT_GE(firstFailure, shapesThatFit);
  EXPECT_LT(firstFailure, row.edgeCount) << "no shape or record write failed";

  SAHooks hooks = DefaultHooks();
  SHPHandle written = SHPOpenLL(scratch.File("out.shp").c_str(), "rb", &hooks);
  ASSERT_NE(written, nullptr);
  for (int i = 0; i < shapesThatFit; ++i) {
    SHPObject* shape = SHPReadObject(written, i);
    ASSERT_NE(shape, nullptr) << "shape " << i;
    EXPECT_EQ(shape->padfX[1], edges[static_cast<size_t>(i)].xs[1]) << "shape " << i;
    SHPDestroyObject(shape);
  }
  SHPClose(written);

  DBFHandle table = DBFOpenLL(scratch.File("out.dbf").c_str(), "rb", &hooks);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(DBFGetFieldCount(table), 2);
  const int recordsThatFit = static_cast<int>((row.limit - 97) / 75);
  for (int i = 0; i < std::min(shapesThatFit, recordsThatFit); ++i) {
    ASSERT_EQ(DBFReadIntegerAttribute(table, i, 0), i) << "record " << i;
  }
  DBFClose(table);
}

// 8 KiB is what a run on a nearly full disk may have left: it fails about where
// stdio would. 3 MiB lets the buffer grow to its full size before the failure.
INSTANTIATE_TEST_SUITE_P(BufferedFileHooks, RefusedWrite,
                         testing::Values(LimitCase{"SmallOutput", 8 << 10, 600},
                                         LimitCase{"LargeOutput", 3 << 20, 60000}),
                         RowName());

}  // namespace
