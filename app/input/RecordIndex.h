// RecordIndex: whether a record of an input shapefile is where its index says.
//
// shapelib takes the .shx at its word: a record zeroed by a crash reads as a null
// shape, and an offset into the file header or into another record reads whatever
// bytes are there. A record is sound only when its 8-byte header in the .shp
// agrees with its .shx entry (record number index + 1, the same content length)
// and its offset lies past the 100-byte file header and inside no other record.
// Records are walked in the order of their offsets, and one that starts inside
// the record before it is the misplaced one; records that are not in file order
// are sorted first, which costs memory only for such files.
#pragma once

#include <shapefil.h>

#include <cstdint>
#include <vector>

constexpr uint64_t RecordHeaderBytes = 8;

// Whether a record header read at record `index`'s offset agrees with its .shx
// entry: record number index + 1, the same content length.
bool HeaderAgrees(SHPHandle shapes, int index, const unsigned char header[RecordHeaderBytes]);

class RecordIndex {
 public:
  // Walks the index of an open shapefile (no file reads).
  explicit RecordIndex(SHPHandle shapes);
  // Reads the header of record `index` through the handle's own file hooks.
  bool IsSound(int index) const;
  // Whether record `index` starts in the file header or inside another record.
  bool IsMisplaced(int index) const { return misplaced[static_cast<size_t>(index)]; }

 private:
  SHPHandle shapes;
  std::vector<bool> misplaced;  // by record index
};
