// EdgeFile: the output set is byte for byte what shapelib's plain calls
// write, a new object per edge and one attribute write per field, through
// shapelib's stdio hooks and through the buffered ones the tool uses.
#include "EdgeFile.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ArcVertices.h"
#include "FolderFiles.h"
#include "ScratchDir.h"
#include "ShapeFileHooks.h"
#include "TestRows.h"

namespace {

// Floats of every magnitude, from random bit patterns, widened as the tool
// widens what the sweep hands out: subnormals, signed zeros and values near
// the float limit among them.
std::vector<ArcVertices> FloatBitPatternEdges(int count) {
  std::mt19937 random(16);
  auto coordinate = [&random]() {
    float value;
    do {
      const uint32_t bits = static_cast<uint32_t>(random());
      std::memcpy(&value, &bits, sizeof value);
    } while (!std::isfinite(value));
    return static_cast<double>(value);
  };
  std::vector<ArcVertices> edges(static_cast<size_t>(count));
  for (ArcVertices& e : edges) e = ArcVertices{{coordinate(), coordinate()}, {coordinate(), coordinate()}};
  return edges;
}

struct EdgeSetCase {
  const char* name;
  std::vector<ArcVertices> edges;
};

void PrintTo(const EdgeSetCase& row, std::ostream* os) { *os << row.name; }

struct OutputSet {
  SHPHandle shapes;
  DBFHandle table;
};

// Through shapelib's stdio hooks, or through the buffered ones.
OutputSet CreateOutputSet(const std::string& stem, bool buffered = false) {
  SAHooks hooks;
  SASetupDefaultHooks(&hooks);
  if (buffered) SetupBufferedHooks(&hooks);
  OutputSet set{SHPCreateLL((stem + ".shp").c_str(), SHPT_ARC, &hooks),
                DBFCreateLL((stem + ".dbf").c_str(), "LDID/87", &hooks)};
  EXPECT_NE(set.shapes, nullptr);
  EXPECT_NE(set.table, nullptr);
  return set;
}

// Site records of edge i, from one digit to the largest record number.
int32_t LeftRecord(int i) { return (i * 7919) % 1000003; }
int32_t RightRecord(int i) { return 2147483647 - i; }

void WritePlainly(const std::string& stem, const std::vector<ArcVertices>& edges, bool withSites) {
  const OutputSet set = CreateOutputSet(stem);
  if (set.shapes == nullptr || set.table == nullptr) return;
  EXPECT_EQ(DBFAddField(set.table, "ID", FTInteger, 10, 0), 0);
  EXPECT_EQ(DBFAddField(set.table, "COMMENT", FTString, 64, 0), 1);
  if (withSites) {
    EXPECT_EQ(DBFAddField(set.table, "LEFT_FID", FTInteger, 10, 0), 2);
    EXPECT_EQ(DBFAddField(set.table, "RIGHT_FID", FTInteger, 10, 0), 3);
  }
  for (int i = 0; i < static_cast<int>(edges.size()); ++i) {
    const ArcVertices& e = edges[static_cast<size_t>(i)];
    SHPObject* shape = SHPCreateSimpleObject(SHPT_ARC, 2, e.xs, e.ys, nullptr);
    SHPComputeExtents(shape);
    EXPECT_GE(SHPWriteObject(set.shapes, -1, shape), 0);
    SHPDestroyObject(shape);
    EXPECT_TRUE(DBFWriteIntegerAttribute(set.table, i, 0, i));
    EXPECT_TRUE(DBFWriteStringAttribute(set.table, i, 1, "No Comment"));
    if (withSites) {
      EXPECT_TRUE(DBFWriteIntegerAttribute(set.table, i, 2, LeftRecord(i)));
      EXPECT_TRUE(DBFWriteIntegerAttribute(set.table, i, 3, RightRecord(i)));
    }
  }
  SHPClose(set.shapes);
  DBFClose(set.table);
}

// With `ahead` edges' index entries and table records written ahead of the
// shapes, in two steps, as the tool writes them while the sweep runs.
void WriteThroughEdgeFile(const std::string& stem, const std::vector<ArcVertices>& edges,
                             bool withSites, bool buffered, int64_t ahead) {
  const OutputSet set = CreateOutputSet(stem, buffered);
  if (set.shapes == nullptr || set.table == nullptr) return;
  EdgeFile records(set.shapes, set.table, withSites);
  EXPECT_TRUE(records.AddFields());
  records.WriteAhead(ahead / 3);
  records.WriteAhead(ahead);
  for (int i = 0; i < static_cast<int>(edges.size()); ++i) {
    const ArcVertices& e = edges[static_cast<size_t>(i)];
    EXPECT_TRUE(records.WriteShape(e.xs, e.ys));
    EXPECT_TRUE(records.WriteRecord(i, LeftRecord(i), RightRecord(i)));
  }
  records.Finish();
  SHPClose(set.shapes);
  DBFClose(set.table);
}

class EdgeSet : public testing::TestWithParam<EdgeSetCase> {};

TEST_P(EdgeSet, IsTheBytesOfThePlainCalls) {
  const EdgeSetCase& row = GetParam();
  const auto count = static_cast<int64_t>(row.edges.size());
  for (const bool withSites : {false, true}) {
    for (const bool buffered : {false, true}) {
      for (const int64_t ahead : {int64_t{0}, count / 2, count}) {
        ScratchDir scratch;
        WritePlainly(scratch.File("plain"), row.edges, withSites);
        WriteThroughEdgeFile(scratch.File("records"), row.edges, withSites, buffered, ahead);
        for (const std::string extension : {".shp", ".shx", ".dbf"}) {
          const std::string expected = ReadFile(scratch.File("plain" + extension));
          const std::string actual = ReadFile(scratch.File("records" + extension));
          EXPECT_GT(expected.size(), 0u) << extension;
          EXPECT_TRUE(actual == expected)
              << extension << (withSites ? " with" : " without") << " site records, "
              << (buffered ? "buffered" : "stdio") << " hooks, " << ahead << " written ahead: "
              << actual.size() << " bytes written, " << expected.size() << " expected";
        }
      }
    }
  }
}

constexpr double Tiny = std::numeric_limits<double>::denorm_min();

// Signed zeros: the extents and the file's bounds take the later of two equal
// values, so -0 and +0 in either order each give other bytes. IDs reach five
// digits with the last case.
INSTANTIATE_TEST_SUITE_P(
    EdgeFile, EdgeSet,
    testing::Values(
        EdgeSetCase{"NoEdges", {}},
        EdgeSetCase{"OneEdge", {{{1.5, -2.25}, {3, 4}}}},
        EdgeSetCase{"SignedZeros",
                    {{{-0.0, 0.0}, {0.0, -0.0}},
                     {{0.0, -0.0}, {-0.0, 0.0}},
                     {{-0.0, -0.0}, {-0.0, -0.0}}}},
        EdgeSetCase{"LargeAndTiny",
                    {{{DBL_MAX, -DBL_MAX}, {Tiny, -Tiny}},
                     {{FLT_MAX, -FLT_MAX}, {1e300, -1e-300}},
                     {{-Tiny, 0.0}, {DBL_MIN, -DBL_MIN}}}},
        EdgeSetCase{"TenThousandAndOneEdges", FloatBitPatternEdges(10001)}),
    RowName());

// A file that refuses the first write past `refusedFrom`, and only that one: a
// refusal must stay the edge's failure even where writing it again would go
// through (a buffered file drops what it could not write).
SAFile refusingFile = nullptr;
SAOffset refusedFrom = 0;

SAOffset RefusingWrite(void* bytes, SAOffset size, SAOffset count, SAFile file) {
  FILE* stream = reinterpret_cast<FILE*>(file);
  if (file == refusingFile && static_cast<SAOffset>(std::ftell(stream)) + size * count > refusedFrom) {
    refusingFile = nullptr;
    return 0;
  }
  return std::fwrite(bytes, size, count, stream);
}

// The first edge whose shape or record was refused, and which: "shape k" or
// "record k"; "none" when every write went through.
std::string FirstRefusal(const std::string& stem, int edges, bool inIndex, SAOffset limit, int64_t ahead) {
  SAHooks hooks;
  SASetupDefaultHooks(&hooks);
  hooks.FWrite = RefusingWrite;
  SHPHandle shapes = SHPCreateLL((stem + ".shp").c_str(), SHPT_ARC, &hooks);
  DBFHandle table = DBFCreateLL((stem + ".dbf").c_str(), "LDID/87", &hooks);
  EdgeFile records(shapes, table, false);
  EXPECT_TRUE(records.AddFields());
  refusingFile = inIndex ? shapes->fpSHX : table->fp;
  refusedFrom = limit;
  records.WriteAhead(ahead);
  std::string refusal = "none";
  for (int i = 0; i < edges && refusal == "none"; ++i) {
    const double xs[2] = {0, 1.0 * i};
    const double ys[2] = {2.0 * i, 3};
    if (!records.WriteShape(xs, ys)) refusal = "shape " + std::to_string(i);
    else if (!records.WriteRecord(i)) refusal = "record " + std::to_string(i);
  }
  refusingFile = nullptr;
  SHPClose(shapes);
  DBFClose(table);
  return refusal;
}

// A refused index entry fails its edge's shape, a refused table record its
// record, at the same edge whether they were written ahead or not.
TEST(EdgeFile, RefusalAheadFailsTheSameEdge) {
  struct Refusal {
    bool inIndex;
    SAOffset limit;
    const char* expected;
  };
  for (const Refusal& row : {Refusal{true, 100 + 8 * 37 + 4, "shape 37"}, Refusal{false, 2000, "record 25"}}) {
    for (const int64_t ahead : {0, 10, 60}) {
      ScratchDir scratch;
      EXPECT_EQ(FirstRefusal(scratch.File("out"), 60, row.inIndex, row.limit, ahead), row.expected)
          << (row.inIndex ? "index" : "table") << ", " << ahead << " ahead";
    }
  }
}

}  // namespace
