// RecordIndex: the offset walk and the header comparison.
#include "RecordIndex.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <numeric>
#include <vector>

#include "ByteOrder.h"

namespace {

// Works out from the .shx entries, once per open shapefile, which records start where no record
// may, and checks a single record against the .shp on demand. The constructor chooses an order by
// offset and passes it to Misplaced; IsSound consults the resulting flags first, so a misplaced
// record costs no file read, and leaves the comparison of the bytes to HeaderAgrees.
constexpr uint64_t FileHeaderBytes = 100;

uint64_t Start(SHPHandle shapes, int index) { return shapes->panRecOffset[index]; }

uint64_t End(SHPHandle shapes, int index) {
  return Start(shapes, index) + RecordHeaderBytes + shapes->panRecSize[index];
}

// Marks each record whose offset lies in the file header or inside the last
// record before it that is not itself misplaced; `order(k)` is the record k-th by
// offset.
template <typename Order>
std::vector<bool> Misplaced(SHPHandle shapes, int count, Order order) {
  std::vector<bool> misplaced(static_cast<size_t>(count));
  uint64_t placedEnd = FileHeaderBytes;
  for (int k = 0; k < count; ++k) {
    const int index = order(k);
    if (Start(shapes, index) < placedEnd) {
      misplaced[static_cast<size_t>(index)] = true;
    } else {
      // Only a well-placed record moves the end. With offsets 100, 120 and 128 and contents of 20
      // bytes, the first ends at 100 + 8 + 20 = 128, so 120 is marked and 128 still passes.
      placedEnd = End(shapes, index);
    }
  }
  return misplaced;
}

}  // namespace

RecordIndex::RecordIndex(SHPHandle shapes) : shapes(shapes) {
  const int count = shapes->nRecords;
  bool inFileOrder = true;
  for (int i = 1; i < count && inFileOrder; ++i) {
    inFileOrder = Start(shapes, i - 1) < Start(shapes, i);
  }
  if (inFileOrder) {
    misplaced = Misplaced(shapes, count, [](int k) { return k; });
    return;
  }
  std::vector<int> byOffset(static_cast<size_t>(count));
  std::iota(byOffset.begin(), byOffset.end(), 0);
  // Equal offsets also come here, as the check above is strict; stability keeps the lower index
  // first, so the later duplicate is the one marked.
  std::stable_sort(byOffset.begin(), byOffset.end(), [shapes](int a, int b) {
    return Start(shapes, a) < Start(shapes, b);
  });
  misplaced = Misplaced(shapes, count, [&byOffset](int k) { return byOffset[static_cast<size_t>(k)]; });
}

bool HeaderAgrees(SHPHandle shapes, int index, const unsigned char header[RecordHeaderBytes]) {
  // The .shp stores big-endian numbers and counts content in 16-bit words: a Point's length of 10
  // matches 20 bytes in panRecSize. Widening before doubling keeps a huge length from wrapping
  // into a match.
  return ReadBig32(header) == static_cast<uint32_t>(index) + 1 &&
         uint64_t{ReadBig32(header + 4)} * 2 == shapes->panRecSize[index];
}

bool RecordIndex::IsSound(int index) const {
  if (IsMisplaced(index)) return false;
  unsigned char header[RecordHeaderBytes];
  const SAHooks& hooks = shapes->sHooks;
  if (hooks.FSeek(shapes->fpSHP, Start(shapes, index), SEEK_SET) != 0 ||
      hooks.FRead(header, RecordHeaderBytes, 1, shapes->fpSHP) != 1) {
    return false;
  }
  return HeaderAgrees(shapes, index, header);
}
