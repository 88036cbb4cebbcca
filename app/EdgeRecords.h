// EdgeRecords: the shape and the table record of each edge, written with nothing
// allocated per edge.
//
// The table holds the fields ID (numeric, width 10) and COMMENT (character,
// width 64), and with the sites' records also LEFT_FID and RIGHT_FID (numeric,
// width 10), added by AddFields. Each edge is one two-vertex Arc shape and one
// record (ID the record number, COMMENT "No Comment", the two input record
// numbers), the very bytes that SHPCreateSimpleObject, SHPComputeExtents and
// SHPWriteObject, and DBFWriteIntegerAttribute and DBFWriteStringAttribute write. The shape goes out
// through one SHPObject kept for the run, its extents computed by shapelib; the
// record through DBFWriteTuple from one preformatted record of which only the
// ID's digits change. Both writes append: the first edge is record 0, and each
// next one the record after.
#pragma once

#include <shapefil.h>

#include <cstdint>

class EdgeRecords {
 public:
  explicit EdgeRecords(bool withSiteRecords);
  EdgeRecords(const EdgeRecords&) = delete;
  EdgeRecords& operator=(const EdgeRecords&) = delete;

  // Adds the fields to a table that has none yet; false when refused.
  bool AddFields(DBFHandle table) const;
  // SHPWriteObject's result: false when the shape was not written.
  bool WriteShape(SHPHandle shapes, const double xs[2], const double ys[2]);
  // DBFWriteTuple's result for record `index` (>= 0) with ID `index`; the two
  // site records (>= 0) are written only with the sites' fields.
  bool WriteRecord(DBFHandle table, int32_t index, int32_t leftRecord = 0, int32_t rightRecord = 0);

 private:
  static constexpr int IdWidth = 10;
  static constexpr int CommentWidth = 64;
  static constexpr int FidWidth = 10;

  bool withSiteRecords;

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
  char record[1 + IdWidth + CommentWidth + 2 * FidWidth];
};
