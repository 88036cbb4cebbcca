// RawFloor: plain reads, records encoded by hand, plain buffered writes.
#include "RawFloor.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr size_t BufferSize = size_t{1} << 20;
constexpr size_t FileHeaderBytes = 100;
// The 80 bytes of content are the shape type (4), the box (32), the part and point counts (8), the
// one part start (4) and two x, y pairs (32).
constexpr size_t ArcRecordBytes = 88;  // 8 header + 80 content: one part, two vertices
constexpr size_t IdWidth = 10;
constexpr size_t CommentWidth = 64;
// The extra byte in front is the record's deletion mark, where a blank means the record is live; a
// record takes 75 bytes.
constexpr size_t TableRecordBytes = 1 + IdWidth + CommentWidth;
constexpr size_t TableHeaderBytes = 32 + 2 * 32 + 1;

// The shapefile format mixes byte orders: file code, file length, record numbers, offsets and
// content lengths are big-endian, the rest little-endian.
void PutBig32(unsigned char* at, uint32_t value) {
  at[0] = static_cast<unsigned char>(value >> 24);
  at[1] = static_cast<unsigned char>(value >> 16);
  at[2] = static_cast<unsigned char>(value >> 8);
  at[3] = static_cast<unsigned char>(value);
}

// The machine is little-endian, as the shapefile's numbers are.
void PutLittle32(unsigned char* at, int32_t value) { std::memcpy(at, &value, 4); }
void PutDouble(unsigned char* at, double value) { std::memcpy(at, &value, 8); }

uint32_t Big32(const unsigned char* at) {
  return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

// One output file: bytes gather in the buffer and go out in 1 MiB writes.
class RawOut {
 public:
  explicit RawOut(const std::string& name)
      : name(name), fd(open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)), buffer(BufferSize) {
    if (fd < 0) std::fprintf(stderr, "Unable to create %s\n", name.c_str());
  }
  // Closes without spilling: bytes still in the buffer reach the file only through Finish.
  ~RawOut() {
    if (fd >= 0) close(fd);
  }
  bool Opened() const { return fd >= 0; }
  // Room for `count` bytes (at most BufferSize), to be filled before the next call.
  unsigned char* Next(size_t count) {
    // In the .shp the 100 reserved bytes and 11,914 arcs fill 1,048,532 bytes; one more arc would
    // pass 1,048,576, so the buffer goes out first. Spilling reuses the same memory, which is why
    // an earlier pointer must not be written through after this call.
    if (filled + count > buffer.size()) Spill();
    unsigned char* at = buffer.data() + filled;
    filled += count;
    return at;
  }
  // Writes what is pending, then `header` over the file's first bytes.
  bool Finish(const unsigned char* header, size_t count) {
    Spill();
    // The write at offset 0 replaces the first `count` bytes, so the caller must have taken that
    // much room with its first Next, or records would be overwritten.
    if (written && pwrite(fd, header, count, 0) != static_cast<ssize_t>(count)) written = false;
    if (!written) std::fprintf(stderr, "Unable to write %s\n", name.c_str());
    return written;
  }

 private:
  void Spill() {
    // A short write counts as a failure. The flag stays false from then on, so callers can go on
    // filling records and learn of it once, from Finish.
    if (filled > 0 && write(fd, buffer.data(), filled) != static_cast<ssize_t>(filled)) {
      written = false;
    }
    filled = 0;
  }

  std::string name;
  int fd;
  std::vector<unsigned char> buffer;
  size_t filled = 0;
  bool written = true;
};

std::string WithExtension(const std::string& name, const char* extension) {
  const size_t dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + extension;
}

// Calls `take(bytes, count)` for the whole file, a buffer at a time.
template <typename Take>
bool ReadAll(const std::string& name, Take take) {
  const int fd = open(name.c_str(), O_RDONLY);
  if (fd < 0) {
    std::fprintf(stderr, "Unable to open %s\n", name.c_str());
    return false;
  }
  std::vector<unsigned char> buffer(BufferSize);
  ssize_t got;
  while ((got = read(fd, buffer.data(), buffer.size())) > 0) take(buffer.data(), static_cast<size_t>(got));
  close(fd);
  // read gives 0 at the end of the file and -1 on an error, so only a file read to its end counts
  // as success.
  return got == 0;
}

// The points of a Point shapefile, record after record; the index is read too,
// as any reader of the set reads it.
bool ReadPoints(const std::string& input, std::vector<float>& xs, std::vector<float>& ys) {
  size_t indexBytes = 0;
  if (!ReadAll(WithExtension(input, ".shx"), [&](const unsigned char*, size_t count) { indexBytes += count; })) {
    return false;
  }
  if (indexBytes > FileHeaderBytes) {
    // An index holds 8 bytes per record after its header, so 8,100 bytes announce 1,000 points.
    // The figure only sizes the vectors; the points themselves come from the .shp.
    xs.reserve((indexBytes - FileHeaderBytes) / 8);
    ys.reserve((indexBytes - FileHeaderBytes) / 8);
  }
  // Records may straddle buffers: the bytes of the one under way gather here.
  std::vector<unsigned char> pending;
  // Lives outside the callback, as `pending` does, so that both carry over from one buffer to the
  // next.
  size_t skip = FileHeaderBytes;
  return ReadAll(input, [&](const unsigned char* bytes, size_t count) {
    while (count > 0) {
      const size_t skipped = std::min(skip, count);
      skip -= skipped;
      bytes += skipped;
      count -= skipped;
      if (count == 0) break;
      // A record is gathered in two steps: first its 8-byte header, then the content whose length
      // the header gives in 16-bit words. A Point has 10 words, so the goal rises from 8 to 8 + 2
      // * 10 = 28 bytes.
      const size_t wanted = pending.size() < 8 ? 8 : 8 + 2 * size_t{Big32(pending.data() + 4)};
      const size_t take = std::min(wanted - pending.size(), count);
      pending.insert(pending.end(), bytes, bytes + take);
      bytes += take;
      count -= take;
      // Goes round again when only the header is complete or the buffer ran out in mid-record.
      if (pending.size() < 8 || pending.size() < 8 + 2 * size_t{Big32(pending.data() + 4)}) continue;
      int32_t type;
      std::memcpy(&type, pending.data() + 8, 4);
      // Type 1 is Point, with x at byte 12 and y at byte 20 of the record. Records of another
      // type, such as null shapes, are passed over.
      if (type == 1 && pending.size() >= 28) {
        double x, y;
        std::memcpy(&x, pending.data() + 12, 8);
        std::memcpy(&y, pending.data() + 20, 8);
        xs.push_back(static_cast<float>(x));
        ys.push_back(static_cast<float>(y));
      }
      pending.clear();
    }
  });
}

void PutShapeHeader(unsigned char* header, size_t fileBytes, const double bounds[4]) {
  std::memset(header, 0, FileHeaderBytes);
  PutBig32(header, 9994);
  // The length field counts 16-bit words: a .shp with two arcs has 276 bytes and is entered as
  // 138.
  PutBig32(header + 24, static_cast<uint32_t>(fileBytes / 2));
  PutLittle32(header + 28, 1000);
  PutLittle32(header + 32, 3);  // Arc
  for (int k = 0; k < 4; ++k) PutDouble(header + 36 + 8 * k, bounds[k]);
}

void PutTableHeader(unsigned char* header, uint32_t recordCount) {
  std::memset(header, 0, TableHeaderBytes);
  header[0] = 3;
  header[1] = 95;  // shapelib's date: 1995-07-26
  header[2] = 7;
  header[3] = 26;
  std::memcpy(header + 4, &recordCount, 4);
  const uint16_t headerBytes = TableHeaderBytes, recordBytes = TableRecordBytes;
  std::memcpy(header + 8, &headerBytes, 2);
  std::memcpy(header + 10, &recordBytes, 2);
  header[29] = 87;  // the code page mark LDID/87
  unsigned char* field = header + 32;
  std::memcpy(field, "ID", 2);
  field[11] = 'N';
  field[16] = IdWidth;
  field += 32;
  std::memcpy(field, "COMMENT", 7);
  field[11] = 'C';
  field[16] = CommentWidth;
  header[TableHeaderBytes - 1] = 0x0D;
}

// A whole number right-aligned behind blanks.
void PutId(unsigned char* field, uint32_t value) {
  std::memset(field, ' ', IdWidth);
  size_t at = IdWidth;
  // Filled from the right, so 42 becomes eight blanks and "42". The loop body runs once even for
  // 0, and the largest 32-bit value has exactly 10 digits, the width of the field.
  do {
    field[--at] = static_cast<unsigned char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
}

}  // namespace

bool WriteRawFloor(const std::string& input, const std::string& output, long edgeCount) {
  std::vector<float> xs, ys;
  if (!ReadPoints(input, xs, ys)) return false;
  if (xs.empty()) {  // edges of an empty input: at the origin
    xs.push_back(0.0f);
    ys.push_back(0.0f);
  }
  RawOut shapes(WithExtension(output, ".shp"));
  RawOut index(WithExtension(output, ".shx"));
  RawOut table(WithExtension(output, ".dbf"));
  if (!shapes.Opened() || !index.Opened() || !table.Opened()) return false;
  // Holds the place of each header, whose lengths and bounds are known only after the last record;
  // Finish fills them in.
  shapes.Next(FileHeaderBytes);
  index.Next(FileHeaderBytes);
  table.Next(TableHeaderBytes);

  unsigned char tableRecord[TableRecordBytes];
  std::memset(tableRecord, ' ', sizeof tableRecord);
  std::memcpy(tableRecord + 1 + IdWidth, "No Comment", 10);
  double bounds[4] = {0, 0, 0, 0};  // min x, min y, max x, max y
  // Byte position of the next arc in the .shp, used for its index entry; after the loop it is the
  // file's size.
  size_t offset = FileHeaderBytes;
  const size_t count = xs.size();
  for (long k = 0; k < edgeCount; ++k) {
    // Wraps around: three points give the arcs 0-1, 1-2, 2-0, 0-1 and so on, and a single point
    // gives arcs of no length.
    const size_t from = static_cast<size_t>(k) % count;
    const size_t to = (from + 1) % count;
    const double ex[2] = {xs[from], xs[to]};
    const double ey[2] = {ys[from], ys[to]};
    // Extents and bounds as shapelib takes them: of equal values, the later.
    const double box[4] = {ex[0] < ex[1] ? ex[0] : ex[1], ey[0] < ey[1] ? ey[0] : ey[1],
                           ex[0] > ex[1] ? ex[0] : ex[1], ey[0] > ey[1] ? ey[0] : ey[1]};
    // Four zeros stand for bounds not yet set. Starting from the first vertex keeps the origin
    // out: with (5, 7) first, the minimum starts at 5 and 7, not at 0.
    if (bounds[0] == 0.0 && bounds[1] == 0.0 && bounds[2] == 0.0 && bounds[3] == 0.0) {
      bounds[0] = bounds[2] = ex[0];
      bounds[1] = bounds[3] = ey[0];
    }
    for (int v = 0; v < 2; ++v) {
      bounds[0] = bounds[0] < ex[v] ? bounds[0] : ex[v];
      bounds[1] = bounds[1] < ey[v] ? bounds[1] : ey[v];
      bounds[2] = bounds[2] > ex[v] ? bounds[2] : ex[v];
      bounds[3] = bounds[3] > ey[v] ? bounds[3] : ey[v];
    }

    unsigned char* record = shapes.Next(ArcRecordBytes);
    // Record numbers count from 1, while the ID written to the table below counts from 0.
    PutBig32(record, static_cast<uint32_t>(k + 1));
    PutBig32(record + 4, (ArcRecordBytes - 8) / 2);
    PutLittle32(record + 8, 3);
    for (int b = 0; b < 4; ++b) PutDouble(record + 12 + 8 * b, box[b]);
    PutLittle32(record + 44, 1);
    PutLittle32(record + 48, 2);
    PutLittle32(record + 52, 0);
    for (int v = 0; v < 2; ++v) {
      PutDouble(record + 56 + 16 * v, ex[v]);
      PutDouble(record + 64 + 16 * v, ey[v]);
    }
    unsigned char* entry = index.Next(8);
    // Offset and length are in 16-bit words, and the length leaves out the 8-byte record header:
    // the first entry is 50 and 40, the second 94 and 40.
    PutBig32(entry, static_cast<uint32_t>(offset / 2));
    PutBig32(entry + 4, (ArcRecordBytes - 8) / 2);
    offset += ArcRecordBytes;

    PutId(tableRecord + 1, static_cast<uint32_t>(k));
    std::memcpy(table.Next(TableRecordBytes), tableRecord, TableRecordBytes);
  }
  *table.Next(1) = 0x1A;  // the table's end-of-file mark

  unsigned char header[FileHeaderBytes];
  PutShapeHeader(header, offset, bounds);
  if (!shapes.Finish(header, FileHeaderBytes)) return false;
  // The index header differs from the .shp's only in the file length: 100 bytes plus 8 for each
  // arc.
  PutShapeHeader(header, FileHeaderBytes + 8 * static_cast<size_t>(edgeCount), bounds);
  if (!index.Finish(header, FileHeaderBytes)) return false;
  unsigned char tableHeader[TableHeaderBytes];
  PutTableHeader(tableHeader, static_cast<uint32_t>(edgeCount));
  return table.Finish(tableHeader, TableHeaderBytes);
}
