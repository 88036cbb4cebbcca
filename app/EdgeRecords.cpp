// EdgeRecords: one reused Arc object and one preformatted table record.
#include "EdgeRecords.h"

#include <cstring>

#include "TableFields.h"

namespace {

constexpr const char* Comment = "No Comment";

}  // namespace

EdgeRecords::EdgeRecords(bool withSiteRecords) : withSiteRecords(withSiteRecords) {
  // The object SHPCreateSimpleObject(SHPT_ARC, 2, ...) builds: one part of
  // type ring starting at vertex 0, no shape id, no measures.
  arc.nSHPType = SHPT_ARC;
  arc.nShapeId = -1;
  arc.nParts = 1;
  arc.panPartStart = partStart;
  arc.panPartType = partType;
  arc.nVertices = 2;
  arc.padfX = vertexXs;
  arc.padfY = vertexYs;
  arc.padfZ = vertexZs;
  arc.padfM = vertexMs;
  // A record not deleted, its fields blank-filled, the comment left-aligned.
  std::memset(record, ' ', sizeof record);
  std::memcpy(record + 1 + IdWidth, Comment, std::strlen(Comment));
}

bool EdgeRecords::AddFields(DBFHandle table) const {
  return DBFAddField(table, "ID", FTInteger, IdWidth, 0) >= 0 &&
         DBFAddField(table, "COMMENT", FTString, CommentWidth, 0) >= 0 &&
         (!withSiteRecords || (DBFAddField(table, "LEFT_FID", FTInteger, FidWidth, 0) >= 0 &&
                               DBFAddField(table, "RIGHT_FID", FTInteger, FidWidth, 0) >= 0));
}

bool EdgeRecords::WriteShape(SHPHandle shapes, const double xs[2], const double ys[2]) {
  vertexXs[0] = xs[0];
  vertexXs[1] = xs[1];
  vertexYs[0] = ys[0];
  vertexYs[1] = ys[1];
  SHPComputeExtents(&arc);
  return SHPWriteObject(shapes, -1, &arc) >= 0;
}

bool EdgeRecords::WriteRecord(DBFHandle table, int32_t index, int32_t leftRecord,
                              int32_t rightRecord) {
  PutWholeNumber(record + 1, IdWidth, index);
  if (withSiteRecords) {
    char* const left = record + 1 + IdWidth + CommentWidth;
    PutWholeNumber(left, FidWidth, leftRecord);
    PutWholeNumber(left + FidWidth, FidWidth, rightRecord);
  }
  return DBFWriteTuple(table, index, record);
}
