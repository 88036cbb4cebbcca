// EdgeRecords: the shape and the table record of each edge, written with nothing
// allocated per edge.
//
// The table holds two fields, ID (numeric, width 10) and COMMENT (character,
// width 64), added by AddFields. Each edge is one two-vertex Arc shape and one
// record (ID the record number, COMMENT "No Comment"), the very bytes that
// SHPCreateSimpleObject, SHPComputeExtents and SHPWriteObject, and
// DBFWriteIntegerAttribute and DBFWriteStringAttribute write. The shape goes out
// through one SHPObject kept for the run, its extents computed by shapelib; the
// record through DBFWriteTuple from one preformatted record of which only the
// ID's digits change. Both writes append: the first edge is record 0, and each
// next one the record after.
#pragma once

#include <shapefil.h>

#include <cstdint>

class EdgeRecords {
 public:
  EdgeRecords();
  EdgeRecords(const EdgeRecords&) = delete;
  EdgeRecords& operator=(const EdgeRecords&) = delete;

  // Adds ID and COMMENT to a table that has no field yet; false when refused.
  static bool AddFields(DBFHandle table);
  // SHPWriteObject's result: false when the shape was not written.
  bool WriteShape(SHPHandle shapes, const double xs[2], const double ys[2]);
  // DBFWriteTuple's result for record `index` (>= 0) with ID `index`.
  bool WriteRecord(DBFHandle table, int32_t index);

 private:
  static constexpr int IdWidth = 10;
  static constexpr int CommentWidth = 64;

  SHPObject arc{};
  double vertexXs[2] = {};
  double vertexYs[2] = {};
  // Zero, as SHPCreateSimpleObject leaves them; the extents and the file's
  // bounds take them in.
  double vertexZs[2] = {};
  double vertexMs[2] = {};
  int partStart[1] = {0};
  int partType[1] = {SHPP_RING};
  // The deletion flag, then the fields in their order.
  char record[1 + IdWidth + CommentWidth];
};
