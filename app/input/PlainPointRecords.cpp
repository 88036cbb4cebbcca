// PlainPointRecords: the window over the .shp and the decoding of a Point record.
#include "PlainPointRecords.h"

#include <cstdio>
#include <cstring>

#include "ByteOrder.h"
#include "RecordIndex.h"

namespace {

// A few hundred reads at a million points, in little fresh memory.
constexpr size_t WindowBytes = size_t{256} << 10;
constexpr uint32_t PointContentBytes = 20;  // type, x, y

}  // namespace

PlainPointRecords::PlainPointRecords(SHPHandle shapes) : shapes(shapes), window(WindowBytes) {}

const unsigned char* PlainPointRecords::Bytes(uint64_t offset, size_t count) {
  const uint64_t end = offset + count;
  if (offset < windowStart || end > windowStart + windowFilled) {
    // Records walked back through the file get a window that ends with them.
    const SAHooks& hooks = shapes->sHooks;
    windowStart = offset >= windowStart ? offset : end > window.size() ? end - window.size() : 0;
    windowFilled = 0;
    if (hooks.FSeek(shapes->fpSHP, static_cast<SAOffset>(windowStart), SEEK_SET) != 0) return nullptr;
    windowFilled = hooks.FRead(window.data(), 1, window.size(), shapes->fpSHP);
    if (end > windowStart + windowFilled) return nullptr;
  }
  return window.data() + (offset - windowStart);
}

bool PlainPointRecords::Take(int index, double& x, double& y) {
  if (shapes->panRecSize[index] != PointContentBytes) return false;
  const unsigned char* record = Bytes(shapes->panRecOffset[index], RecordHeaderBytes + PointContentBytes);
  if (record == nullptr || !HeaderAgrees(shapes, index, record)) return false;
  const unsigned char* content = record + RecordHeaderBytes;
  if (ReadLittle32(content) != SHPT_POINT) return false;
  x = ReadLittleDouble(content + 4);
  y = ReadLittleDouble(content + 12);
  return true;
}
