// PlainPointRecords: the Point records of an open shapefile, read a megabyte at
// a time.
//
// Through shapelib a record costs a seek and a read of its header (RecordIndex),
// then a seek and a read of the record, each through the file hooks; at a
// million points those calls were most of the reading. Records in file order lie
// end to end, so they are taken from one window of the .shp instead.
// Contract: Take gives the x and y of record `index` when its header agrees with
// the index (HeaderAgrees), its content is the 20 bytes of a Point (type 1,
// then x and y) and all 28 bytes lie in the file: exactly what shapelib would
// read. Otherwise it gives false, and the caller reads the record through
// shapelib, with every message that brings. A misplaced record is the caller's
// to rule out first.
#pragma once

#include <shapefil.h>

#include <cstdint>
#include <vector>

class PlainPointRecords {
 public:
  explicit PlainPointRecords(SHPHandle shapes);
  bool Take(int index, double& x, double& y);

 private:
  // The bytes [offset, offset + count) of the .shp, or null when the file ends first.
  const unsigned char* Bytes(uint64_t offset, size_t count);

  SHPHandle shapes;
  std::vector<unsigned char> window;
  uint64_t windowStart = 0;
  size_t windowFilled = 0;
};
