// PngFile: signature, IHDR, one IDAT and IEND, as the PNG format lays them out.
#include "PngFile.h"

#include <zlib.h>

#include <fstream>
#include <vector>

namespace {

// The shift runs 24, 16, 8, 0, so the highest byte goes out first whatever the machine's own byte
// order: 258 becomes 0, 0, 1, 2.
void PutBigEndian(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// Length, type, data and the CRC-32 of type and data.
void PutChunk(std::vector<uint8_t>& file, const char type[4], const std::vector<uint8_t>& data) {
  // The length counts the data alone: 13 for IHDR, 0 for IEND.
  PutBigEndian(file, static_cast<uint32_t>(data.size()));
  // Taken after the length so that the CRC leaves it out, and kept as an index because the inserts
  // may move the buffer.
  const size_t typeAt = file.size();
  file.insert(file.end(), type, type + 4);
  file.insert(file.end(), data.begin(), data.end());
  const uLong crc = crc32(0, &file[typeAt], static_cast<uInt>(file.size() - typeAt));
  PutBigEndian(file, static_cast<uint32_t>(crc));
}

}  // namespace

bool WritePng(const std::string& path, const Canvas& canvas) {
  const size_t rowBytes = static_cast<size_t>(canvas.Width()) * 3;
  std::vector<uint8_t> rows;
  // Each row has one byte more for its filter type: 2 by 2 pixels take (6 + 1) * 2 = 14 bytes.
  rows.reserve((rowBytes + 1) * canvas.Height());
  for (int j = 0; j < canvas.Height(); ++j) {
    rows.push_back(0);  // filter type None
    const auto row = canvas.Pixels().begin() + static_cast<std::ptrdiff_t>(j * rowBytes);
    rows.insert(rows.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
  }
  // packedSize goes into compress2 as the room available and comes back as the bytes used, hence
  // the resize after it.
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    return false;
  }
  packed.resize(packedSize);

  std::vector<uint8_t> header;
  PutBigEndian(header, static_cast<uint32_t>(canvas.Width()));
  PutBigEndian(header, static_cast<uint32_t>(canvas.Height()));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace

  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  PutChunk(file, "IHDR", header);
  PutChunk(file, "IDAT", packed);
  PutChunk(file, "IEND", {});
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  out.close();
  // Checked after close, since buffered bytes may fail only when flushed; a failed open ends here
  // too.
  return !out.fail();
}
