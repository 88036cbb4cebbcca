// DamagedInputs: a good file of 20 points written by shapelib, then spoilt byte
// by byte. Offsets are the format's: a 100-byte header in both files, Point
// records of 8 + 20 bytes in the .shp, 8-byte entries (offset, length, both in
// 16-bit words, big-endian) in the .shx.
#include "DamagedInputs.h"
#include "FolderFiles.h"
#include "PointMakers.h"

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "ShapeFixtures.h"

namespace {

constexpr int RecordBytes = 28;

fs::path Stem(const fs::path& folder) { return folder / "in"; }
fs::path Shp(const fs::path& folder) { return folder / "in.shp"; }
fs::path Shx(const fs::path& folder) { return folder / "in.shx"; }

Points GoodPoints() { return GridPoints(5, 4, 10); }

void WriteGoodFile(const fs::path& folder) { WritePoints(Stem(folder), GoodPoints()); }

double FromBits(uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void PutBig32(const fs::path& file, std::streamoff offset, int32_t value) {
  const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                         static_cast<char>(value >> 8), static_cast<char>(value)};
  std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
  stream.seekp(offset);
  stream.write(bytes, sizeof bytes);
}

// The .shx entry of record `index`: its offset, then its length.
std::streamoff IndexEntry(int index) { return 100 + 8 * index; }

// Record `index` in the .shp: its number, its content length, then the content.
std::streamoff RecordStart(int index) { return 100 + RecordBytes * index; }

// Offsets and lengths in the format count 16-bit words.
int32_t Words(std::streamoff bytes) { return static_cast<int32_t>(bytes / 2); }

std::function<void(const fs::path&)> Spoilt(std::function<void(const fs::path&)> spoil) {
  return [spoil](const fs::path& folder) {
    WriteGoodFile(folder);
    spoil(folder);
  };
}

}  // namespace

const std::vector<DamagedInput>& DamagedInputs() {
  static const std::vector<DamagedInput> inputs = {
      {"CutShortInARecord",
       Spoilt([](const fs::path& f) { fs::resize_file(Shp(f), 100 + 10 * RecordBytes + 14); }),
       "Unable to read shape 10!\n"},
      {"MissingIndex", Spoilt([](const fs::path& f) { fs::remove(Shx(f)); }), "Unable to open: in.shp\n"},
      {"IndexOffsetPastTheEnd", Spoilt([](const fs::path& f) { PutBig32(Shx(f), IndexEntry(5), 1000000); }),
       "Unable to read shape 5!\n"},
      // The record count is the index's length; this one claims a million records.
      {"RecordCountFarBeyondTheFile", Spoilt([](const fs::path& f) { PutBig32(Shx(f), 24, (100 + 8 * 1000000) / 2); }),
       "Unable to open: in.shp\n"},
      {"RecordLengthTooLong", Spoilt([](const fs::path& f) { PutBig32(Shx(f), IndexEntry(3) + 4, 5000); }),
       "Unable to read shape 3!\n"},
      {"RecordLengthTooShort", Spoilt([](const fs::path& f) { PutBig32(Shx(f), IndexEntry(3) + 4, 2); }),
       "Unable to read shape 3!\n"},
      // Each of these reads as a point or a null shape to shapelib; the .shp
      // header of the record disagrees with what the .shx says of it.
      {"RecordZeroedByACrash",
       Spoilt([](const fs::path& f) {
         std::fstream stream(Shp(f), std::ios::in | std::ios::out | std::ios::binary);
         stream.seekp(RecordStart(4));
         stream.write(std::string(RecordBytes, '\0').data(), RecordBytes);
       }),
       "Unable to read shape 4!\n"},
      {"WrongRecordNumber", Spoilt([](const fs::path& f) { PutBig32(Shp(f), RecordStart(3), 9); }),
       "Unable to read shape 3!\n"},
      {"ContentLengthDisagrees", Spoilt([](const fs::path& f) { PutBig32(Shp(f), RecordStart(6) + 4, 8); }),
       "Unable to read shape 6!\n"},
      {"IndexOffsetIntoTheFileHeader",
       Spoilt([](const fs::path& f) { PutBig32(Shx(f), IndexEntry(2), Words(50)); }),
       "Unable to read shape 2!\n"},
      // Record 7 placed 8 bytes into record 5, whose header is sound.
      {"IndexOffsetIntoAnotherRecord",
       Spoilt([](const fs::path& f) { PutBig32(Shx(f), IndexEntry(7), Words(RecordStart(5) + 8)); }),
       "Unable to read shape 7!\n"},
      // Record 5's x ends in the bytes 00 00 00 08 and its y starts with 00 00 00 0A
      // (both little-endian doubles): 16 bytes into the record they read as the
      // header record 7 must have (number 8, 10 words), so only its place tells.
      {"IndexOffsetIntoARecordThatReadsAsAHeader",
       [](const fs::path& f) {
         Points points = GoodPoints();
         points[5] = {FromBits(0x0800000000000000), FromBits(0x402400000A000000)};
         WritePoints(Stem(f), points);
         PutBig32(Shx(f), IndexEntry(7), Words(RecordStart(5) + 16));
       },
       "Unable to read shape 7!\n"},
      {"NotAShapefile",
       [](const fs::path& f) {
         std::string text = "x,y\n";
         for (int i = 0; i < 40; ++i) text += std::to_string(i) + ".5," + std::to_string(2 * i) + ".25\n";
         WriteFile(Shp(f), text);
         WriteFile(Shx(f), text);
       },
       "Unable to open: in.shp\n"},
      {"EmptyFiles",
       [](const fs::path& f) {
         WriteFile(Shp(f), "");
         WriteFile(Shx(f), "");
       },
       "Unable to open: in.shp\n"},
      // A well-formed file whose bounds end at the largest double: its points are
      // beyond floats, and the clip side, rounded in the local frame, would come
      // back infinite.
      {"BoundsAtTheLargestDouble",
       [](const fs::path& f) { WritePoints(Stem(f), {{DBL_MAX / 2, 0}, {DBL_MAX, 1}, {DBL_MAX * 0.75, 2}}); },
       "Skipping Node No. 0 (invalid coordinates!).\nSkipping Node No. 1 (invalid coordinates!).\n"
       "Skipping Node No. 2 (invalid coordinates!).\nInvalid bounds in input file!\n"},
  };
  return inputs;
}
