// Point records are read a window at a time, and only in debug mode each
// through shapelib. Both ways must keep the same points and say the same things:
// for each input the run with -debug writes the same files and the same standard
// error as the run without it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "FolderFiles.h"
#include "PointMakers.h"
#include "ShapeFixtures.h"
#include "TestRows.h"
#include "ToolRun.h"

namespace {

constexpr size_t HeaderBytes = 100;
constexpr size_t RecordBytes = 28;  // of a Point: 8 of header, 20 of content

size_t RecordStart(int index) { return HeaderBytes + RecordBytes * static_cast<size_t>(index); }
size_t IndexEntry(int index) { return HeaderBytes + 8 * static_cast<size_t>(index); }

void PutBig32(std::string& bytes, size_t at, uint32_t value) {
  for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>(value >> (24 - 8 * k));
}

void PutLittle32(std::string& bytes, size_t at, uint32_t value) {
  for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>(value >> (8 * k));
}

// Rewrites the .shp and .shx of `in` through `change`.
void Change(const fs::path& work, const std::function<void(std::string& shp, std::string& shx)>& change) {
  std::string shp = ReadFile(work / "in.shp");
  std::string shx = ReadFile(work / "in.shx");
  change(shp, shx);
  WriteFile(work / "in.shp", shp);
  WriteFile(work / "in.shx", shx);
}

// More records than one window holds, so that it is read again and again.
void ManyPoints(const fs::path& work) {
  WritePoints(work / "in", UniformPoints(10000, {0, 0, 1000, 1000}, 7));
}

// The records lie in the .shp last first; the index still lists them by number.
void RecordsInReverse(const fs::path& work) {
  const int count = 10000;
  WritePoints(work / "in", UniformPoints(count, {0, 0, 1000, 1000}, 8));
  Change(work, [count](std::string& shp, std::string& shx) {
    const std::string records = shp.substr(HeaderBytes);
    for (int i = 0; i < count; ++i) {
      const size_t place = static_cast<size_t>(count - 1 - i);
      shp.replace(RecordStart(static_cast<int>(place)), RecordBytes, records, RecordBytes * i, RecordBytes);
      PutBig32(shx, IndexEntry(i), static_cast<uint32_t>(RecordStart(static_cast<int>(place)) / 2));
    }
  });
}

// Record 3 says it is a PointM: shapelib reads it, and the tool skips it.
void PointMRecordAmongPoints(const fs::path& work) {
  WritePoints(work / "in", GridPoints(4, 3, 10));
  Change(work, [](std::string& shp, std::string&) { PutLittle32(shp, RecordStart(3) + 8, SHPT_POINTM); });
}

// The last record carries 8 bytes more than a Point's 20, as its header and
// index entry say; shapelib reads its point from the first 20.
void LongerLastRecord(const fs::path& work) {
  const int count = 10;
  WritePoints(work / "in", GridPoints(5, 2, 10));
  Change(work, [count](std::string& shp, std::string& shx) {
    shp.append(8, '\0');
    PutBig32(shp, 24, static_cast<uint32_t>(shp.size() / 2));
    PutBig32(shp, RecordStart(count - 1) + 4, 14);
    PutBig32(shx, IndexEntry(count - 1) + 4, 14);
  });
}

void NullsAndNonFinitePoints(const fs::path& work) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  WriteShapes(work / "in", SHPT_POINT,
              {NullRecord(), PointAt(0, 0), PointAt(nan, 1), PointAt(4, 2), NullRecord(), PointAt(1, 3)});
}

// The second record's x is cut off by the file's end.
void CutShort(const fs::path& work) {
  WritePoints(work / "in", {{0, 0}, {4, 2}});
  fs::resize_file(work / "in.shp", RecordStart(1) + 12);
}

struct ReadingCase {
  const char* name;
  std::function<void(const fs::path&)> write;
};

void PrintTo(const ReadingCase& row, std::ostream* os) { *os << row.name; }

class RecordReading : public testing::TestWithParam<ReadingCase> {};

TEST_P(RecordReading, DebugRunKeepsTheSamePointsAndMessages) {
  ScratchDir scratch;
  const fs::path& work = scratch.Work();
  GetParam().write(work);
  const ProgramResult plain = RunTool({"-fid", "-i", "in.shp", "-o", "plain.shp"}, work);
  const ProgramResult debug = RunTool({"-debug", "-fid", "-i", "in.shp", "-o", "debug.shp"}, work);
  EXPECT_EQ(plain.err, debug.err);
  EXPECT_EQ(plain.status, debug.status);
  for (const char* extension : {".shp", ".shx", ".dbf"}) {
    EXPECT_EQ(ReadFile(work / (std::string("plain") + extension)),
              ReadFile(work / (std::string("debug") + extension)))
        << extension;
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, RecordReading,
                         testing::Values(ReadingCase{"ManyPoints", ManyPoints},
                                         ReadingCase{"RecordsInReverse", RecordsInReverse},
                                         ReadingCase{"PointMRecordAmongPoints", PointMRecordAmongPoints},
                                         ReadingCase{"LongerLastRecord", LongerLastRecord},
                                         ReadingCase{"NullsAndNonFinitePoints", NullsAndNonFinitePoints},
                                         ReadingCase{"CutShort", CutShort}),
                         RowName());

}  // namespace
