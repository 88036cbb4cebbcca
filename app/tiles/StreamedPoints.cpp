// StreamedPoints: the .shp and .shx side by side.
#include "StreamedPoints.h"

#include <shapefil.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "ByteOrder.h"
#include "FileSet.h"

namespace {

// A unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

// Reads a file forwards a megabyte at a time.
class Stream {
 public:
  explicit Stream(std::FILE* file) : file(file), buffer(1 << 20) {}
  // The next `count` bytes, or null at the file's end.
  const unsigned char* Next(size_t count) {
    if (filled - at < count) {
      // The unread tail moves to the front and the file fills the rest: with 4 bytes left and 8
      // asked for, those 4 go first and up to 1048572 follow. Pointers returned earlier no longer
      // show their bytes after this.
      std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(at), buffer.begin() + static_cast<std::ptrdiff_t>(filled),
                buffer.begin());
      filled -= at;
      at = 0;
      filled += std::fread(buffer.data() + filled, 1, buffer.size() - filled, file);
      // Null is also the answer to a count above the buffer's megabyte, since the buffer does not
      // grow.
      if (filled < count) return nullptr;
    }
    const unsigned char* bytes = buffer.data() + at;
    at += count;
    return bytes;
  }

 private:
  std::FILE* file;
  std::vector<unsigned char> buffer;
  size_t at = 0, filled = 0;
};

bool IsPlainPointType(int type) { return type == SHPT_POINT || type == SHPT_POINTZ || type == SHPT_POINTM; }

}  // namespace

std::optional<StreamedHeader> StreamPlainPoints(const std::string& inputName, ReadPointList& read) {
  const std::string stem = LayerStem(inputName);
  const std::string shpName = FindInEitherCase(stem, ".shp"), shxName = FindInEitherCase(stem, ".shx");
  if (shpName.empty() || shxName.empty()) return std::nullopt;
  const File shp(std::fopen(shpName.c_str(), "rb")), shx(std::fopen(shxName.c_str(), "rb"));
  if (shp == nullptr || shx == nullptr) return std::nullopt;
  Stream shapes(shp.get()), index(shx.get());
  const unsigned char* header = shapes.Next(100);
  const unsigned char* indexHeader = index.Next(100);
  if (header == nullptr || indexHeader == nullptr || ReadBig32(header) != 9994) return std::nullopt;
  StreamedHeader info{};
  info.shapeType = static_cast<int>(ReadLittle32(header + 32));
  // x, y, z, m minima and maxima as the header orders them: xmin ymin xmax ymax, then zmin zmax mmin mmax.
  info.minBound[0] = ReadLittleDouble(header + 36);
  info.minBound[1] = ReadLittleDouble(header + 44);
  info.maxBound[0] = ReadLittleDouble(header + 52);
  info.maxBound[1] = ReadLittleDouble(header + 60);
  info.minBound[2] = ReadLittleDouble(header + 68);
  info.maxBound[2] = ReadLittleDouble(header + 76);
  info.minBound[3] = ReadLittleDouble(header + 84);
  info.maxBound[3] = ReadLittleDouble(header + 92);
  if (!IsPlainPointType(info.shapeType) || !AreUsableBounds(info.minBound, info.maxBound)) return std::nullopt;
  const uint64_t shxBytes = uint64_t{ReadBig32(indexHeader + 24)} * 2;
  // The test against 100 comes first, as the unsigned subtraction would wrap below it. After the
  // 100-byte header come 8 bytes a record, so 124 bytes mean 3 records; the upper limit makes the
  // count fit int32_t.
  if (shxBytes < 100 || (shxBytes - 100) % 8 != 0 || (shxBytes - 100) / 8 > 0x7fffffff) return std::nullopt;
  const auto count = static_cast<int32_t>((shxBytes - 100) / 8);
  uint64_t position = 100;
  // Points gather here and move into read only after the last record passes, so that giving up
  // midway leaves read as it was.
  ReadPointList kept;
  kept.window = read.window;
  for (int32_t record = 0; record < count; ++record) {
    const unsigned char* entry = index.Next(8);
    const unsigned char* recordHeader = shapes.Next(8);
    if (entry == nullptr || recordHeader == nullptr) return std::nullopt;
    const uint64_t offset = uint64_t{ReadBig32(entry)} * 2, length = uint64_t{ReadBig32(entry + 4)} * 2;
    // The stream only goes forwards, so a record must start exactly where the last one ended;
    // records are numbered from 1. The least length, 20, is the 4-byte type and the two doubles
    // read below; anything longer is passed over.
    if (offset != position || ReadBig32(recordHeader) != static_cast<uint32_t>(record) + 1 ||
        uint64_t{ReadBig32(recordHeader + 4)} * 2 != length || length < 20) {
      return std::nullopt;
    }
    // recordHeader must not be used from here on, as this call may move the buffer's bytes under
    // it.
    const unsigned char* content = shapes.Next(static_cast<size_t>(length));
    if (content == nullptr || static_cast<int>(ReadLittle32(content)) != info.shapeType) return std::nullopt;
    const double x = ReadLittleDouble(content + 4), y = ReadLittleDouble(content + 12);
    // A point KeepPoint would skip with a warning is left to the other road.
    if (!std::isfinite(static_cast<float>(x)) || !std::isfinite(static_cast<float>(y))) return std::nullopt;
    KeepPoint(kept, x, y, record);
    // The 8 bytes are the record's header: a first record of length 20 puts the second at 100 + 28
    // = 128.
    position += 8 + length;
  }
  info.recordCount = count;
  read = std::move(kept);
  return info;
}
