// EdgeFile: the writer of an edge output's three files (.shp, .shx, .dbf): the
// shape, index entry and table record of each edge, encoded here and appended
// through the files' own hooks, with nothing allocated per edge and no
// per-record index kept in memory, and the files' headers.
//
// The table holds the fields ID (numeric, width 10) and COMMENT (character,
// width 64), and with the sites' records also LEFT_FID and RIGHT_FID (numeric,
// width 10), added by AddFields. Each edge is one two-vertex Arc shape and one
// record (ID the record number, COMMENT "No Comment", the two input record
// numbers): the very bytes that SHPCreateSimpleObject, SHPComputeExtents and
// SHPWriteObject, DBFWriteIntegerAttribute and DBFWriteStringAttribute, and
// SHPClose and DBFClose write. Every such shape has the same size, so its .shx
// entry follows from its number and goes out with it or ahead of it, as the
// record may (WriteAhead); the file bounds are kept
// here; Finish writes both headers, so that SHPClose, which sees a shapefile it
// never wrote to, leaves every byte as it is. The table's header goes out through
// shapelib before the first record (DBFUpdateHeader); its records follow it
// in order, and Finish hands the count to the table, whose DBFClose writes it.
//
// Contract: for a shapefile and a table just created (SHPCreate, DBFCreate),
// given at construction, AddFields and nothing else written to them, WriteAhead
// as often as wanted,
// then WriteShape and WriteRecord edge after edge (WriteRecord's `index` is the
// number of edges before), and Finish once after the last. A write the file hooks refuse makes
// its call return false; bytes refused in Finish are known to whoever watches
// the files (WatchWrites), as bytes refused at close are.
#pragma once

#include <shapefil.h>

#include <cstdint>

class EdgeFile {
 public:
  // The files stay their creator's to close (ShapefileSet).
  EdgeFile(SHPHandle shapes, DBFHandle table, bool withSiteRecords);
  EdgeFile(const EdgeFile&) = delete;
  EdgeFile& operator=(const EdgeFile&) = delete;

  // Adds the fields to a table that has none yet; false when refused.
  bool AddFields() const;
  // False when the shape was not written: refused, or past the 4 GiB a
  // shapefile's offsets reach (where SHPWriteObject refuses it too).
  bool WriteShape(const double xs[2], const double ys[2]);
  // Record `index` with ID `index`; the two site records (>= 0) are written only
  // with the sites' fields. False when refused.
  bool WriteRecord(int32_t index, int32_t leftRecord = 0, int32_t rightRecord = 0);
  // The headers of the shapefile and its index, and the table's end mark and
  // record count.
  void Finish();

  // The index entries and table records of edges up to number `count`, which
  // depend on nothing but the edges' numbers, ahead of their shapes: called,
  // from one thread at a time, while the generator still runs, before any
  // WriteShape. Only for a table without the sites' fields; a call for the
  // other does nothing. Writing ahead stops at the first refused write, and
  // WriteShape or WriteRecord of that edge then gives false, as it would have
  // had it written the bytes itself.
  void WriteAhead(int64_t count);

 private:
  static constexpr int IdWidth = 10;
  static constexpr int CommentWidth = 64;
  static constexpr int FidWidth = 10;

  // Whether shape `number` lies within the 4 GiB a shapefile's offsets reach.
  static bool FitsTheFile(uint32_t number);
  // The index entry of the next edge that has none.
  bool WriteEntry();
  bool RefusedAhead(uint32_t number, bool inIndex) const;

  SHPHandle shapes;
  DBFHandle table;
  bool withSiteRecords;

  uint32_t shapeCount = 0;
  uint32_t entryCount = 0;
  int64_t refusedAhead = -1;    // the edge whose entry or record was refused ahead
  bool refusedInIndex = false;  // its entry, else its record
  // Min x, min y, max x, max y of every vertex so far, as SHPWriteObject keeps them.
  double bounds[4] = {0, 0, 0, 0};
  int32_t tableRecords = 0;
  // The deletion flag, then the fields in their order.
  char record[1 + IdWidth + CommentWidth + 2 * FidWidth];
};
