// EdgeRecords: the output set is byte for byte what shapelib's plain calls
// write, a new object per edge and one attribute write per field.
#include "EdgeRecords.h"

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

OutputSet CreateOutputSet(const std::string& stem) {
  OutputSet set{SHPCreate((stem + ".shp").c_str(), SHPT_ARC), DBFCreate((stem + ".dbf").c_str())};
  EXPECT_NE(set.shapes, nullptr);
  EXPECT_NE(set.table, nullptr);
  return set;
}

void WritePlainly(const std::string& stem, const std::vector<ArcVertices>& edges) {
  const OutputSet set = CreateOutputSet(stem);
  if (set.shapes == nullptr || set.table == nullptr) return;
  EXPECT_EQ(DBFAddField(set.table, "ID", FTInteger, 10, 0), 0);
  EXPECT_EQ(DBFAddField(set.table, "COMMENT", FTString, 64, 0), 1);
  for (int i = 0; i < static_cast<int>(edges.size()); ++i) {
    const ArcVertices& e = edges[static_cast<size_t>(i)];
    SHPObject* shape = SHPCreateSimpleObject(SHPT_ARC, 2, e.xs, e.ys, nullptr);
    SHPComputeExtents(shape);
    EXPECT_GE(SHPWriteObject(set.shapes, -1, shape), 0);
    SHPDestroyObject(shape);
    EXPECT_TRUE(DBFWriteIntegerAttribute(set.table, i, 0, i));
    EXPECT_TRUE(DBFWriteStringAttribute(set.table, i, 1, "No Comment"));
  }
  SHPClose(set.shapes);
  DBFClose(set.table);
}

void WriteThroughEdgeRecords(const std::string& stem, const std::vector<ArcVertices>& edges) {
  const OutputSet set = CreateOutputSet(stem);
  if (set.shapes == nullptr || set.table == nullptr) return;
  EXPECT_TRUE(EdgeRecords::AddFields(set.table));
  EdgeRecords records;
  for (int i = 0; i < static_cast<int>(edges.size()); ++i) {
    const ArcVertices& e = edges[static_cast<size_t>(i)];
    EXPECT_TRUE(records.WriteShape(set.shapes, e.xs, e.ys));
    EXPECT_TRUE(records.WriteRecord(set.table, i));
  }
  SHPClose(set.shapes);
  DBFClose(set.table);
}

class EdgeSet : public testing::TestWithParam<EdgeSetCase> {};

TEST_P(EdgeSet, IsTheBytesOfThePlainCalls) {
  const EdgeSetCase& row = GetParam();
  ScratchDir scratch;
  WritePlainly(scratch.File("plain"), row.edges);
  WriteThroughEdgeRecords(scratch.File("records"), row.edges);
  for (const std::string extension : {".shp", ".shx", ".dbf"}) {
    const std::string expected = ReadFile(scratch.File("plain" + extension));
    const std::string actual = ReadFile(scratch.File("records" + extension));
    EXPECT_GT(expected.size(), 0u) << extension;
    EXPECT_TRUE(actual == expected) << extension << ": " << actual.size() << " bytes written, "
                                    << expected.size() << " expected";
  }
}

constexpr double Tiny = std::numeric_limits<double>::denorm_min();

// Signed zeros: the extents and the file's bounds take the later of two equal
// values, so -0 and +0 in either order each give other bytes. IDs reach five
// digits with the last case.
INSTANTIATE_TEST_SUITE_P(
    EdgeRecords, EdgeSet,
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

}  // namespace
