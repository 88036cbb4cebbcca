// EdgeFile: fixed-size Arc records and their index entries encoded in place,
// table records from one preformatted record.
#include "EdgeFile.h"

#include <cstdint>
#include <cstring>

#include "ByteOrder.h"
#include "TableFields.h"

namespace {

constexpr const char* Comment = "No Comment";

constexpr uint32_t FileHeaderBytes = 100;
// Record header (8), then type (4), extents (32), part and vertex counts (8),
// the one part's start (4) and two vertices (32).
constexpr uint32_t ArcRecordBytes = 88;
constexpr uint32_t IndexEntryBytes = 8;
constexpr uint32_t ArcContentWords = (ArcRecordBytes - 8) / 2;
constexpr char TableEndMark = 0x1A;

// shapelib's MIN and MAX: of two equal values (-0 and +0) the second.
double Least(double a, double b) { return a < b ? a : b; }
double Most(double a, double b) { return a > b ? a : b; }

// The header SHPWriteHeader writes to both files: the length in 16-bit words,
// the type and the bounds (z and m are 0: the shapes have neither).
void PutFileHeader(unsigned char* header, uint64_t fileBytes, const double bounds[4]) {
  std::memset(header, 0, FileHeaderBytes);
  PutBig32(header, 9994);
  PutBig32(header + 24, static_cast<uint32_t>(fileBytes / 2));
  PutLittle32(header + 28, 1000);
  PutLittle32(header + 32, SHPT_ARC);
  for (int k = 0; k < 4; ++k) PutLittleDouble(header + 36 + 8 * k, bounds[k]);
}

// Bytes refused here are known to the file's watcher, as at close.
void WriteAt(const SAHooks& hooks, SAFile file, SAOffset offset, const void* bytes, SAOffset count) {
  if (hooks.FSeek(file, offset, SEEK_SET) == 0) hooks.FWrite(const_cast<void*>(bytes), count, 1, file);
}

}  // namespace

EdgeFile::EdgeFile(SHPHandle shapes, DBFHandle table, bool withSiteRecords)
    : shapes(shapes), table(table), withSiteRecords(withSiteRecords) {
  // A record not deleted, its fields blank-filled, the comment left-aligned.
  std::memset(record, ' ', sizeof record);
  std::memcpy(record + 1 + IdWidth, Comment, std::strlen(Comment));
}

bool EdgeFile::AddFields() const {
  return DBFAddField(table, "ID", FTInteger, IdWidth, 0) >= 0 &&
         DBFAddField(table, "COMMENT", FTString, CommentWidth, 0) >= 0 &&
         (!withSiteRecords || (DBFAddField(table, "LEFT_FID", FTInteger, FidWidth, 0) >= 0 &&
                               DBFAddField(table, "RIGHT_FID", FTInteger, FidWidth, 0) >= 0));
}

bool EdgeFile::WriteShape(const double xs[2], const double ys[2]) {
  if (!FitsTheFile(shapeCount)) return false;
  const SAHooks& hooks = shapes->sHooks;
  // The shapes are written in order from just past the header.
  if (shapeCount == 0 && hooks.FSeek(shapes->fpSHP, FileHeaderBytes, SEEK_SET) != 0) return false;

  // The extents as SHPComputeExtents takes them, from the first vertex on.
  const double extents[4] = {Least(xs[0], xs[1]), Least(ys[0], ys[1]), Most(xs[0], xs[1]),
                             Most(ys[0], ys[1])};
  unsigned char shape[ArcRecordBytes];
  PutBig32(shape, shapeCount + 1);
  PutBig32(shape + 4, ArcContentWords);
  PutLittle32(shape + 8, SHPT_ARC);
  for (int k = 0; k < 4; ++k) PutLittleDouble(shape + 12 + 8 * k, extents[k]);
  PutLittle32(shape + 44, 1);  // parts
  PutLittle32(shape + 48, 2);  // vertices
  PutLittle32(shape + 52, 0);  // the part starts at vertex 0
  for (int v = 0; v < 2; ++v) {
    PutLittleDouble(shape + 56 + 16 * v, xs[v]);
    PutLittleDouble(shape + 64 + 16 * v, ys[v]);
  }
  if (hooks.FWrite(shape, ArcRecordBytes, 1, shapes->fpSHP) != 1) return false;
  // The entry goes out after the shape, or went out ahead of it.
  if (RefusedAhead(shapeCount, true)) return false;
  if (entryCount == shapeCount && !WriteEntry()) return false;

  // SHPWriteObject starts the bounds afresh from a shape's first vertex while
  // they are all zero, then widens them by every vertex.
  if (bounds[0] == 0.0 && bounds[2] == 0.0 && bounds[1] == 0.0 && bounds[3] == 0.0) {
    bounds[0] = bounds[2] = xs[0];
    bounds[1] = bounds[3] = ys[0];
  }
  for (int v = 0; v < 2; ++v) {
    bounds[0] = Least(bounds[0], xs[v]);
    bounds[1] = Least(bounds[1], ys[v]);
    bounds[2] = Most(bounds[2], xs[v]);
    bounds[3] = Most(bounds[3], ys[v]);
  }
  ++shapeCount;
  return true;
}

bool EdgeFile::FitsTheFile(uint32_t number) {
  return FileHeaderBytes + uint64_t{number} * ArcRecordBytes <= UINT32_MAX - ArcRecordBytes;
}

bool EdgeFile::WriteEntry() {
  const SAHooks& hooks = shapes->sHooks;
  // The entries are written in order from just past the header.
  if (entryCount == 0 && hooks.FSeek(shapes->fpSHX, FileHeaderBytes, SEEK_SET) != 0) return false;
  unsigned char entry[IndexEntryBytes];
  PutBig32(entry, static_cast<uint32_t>((FileHeaderBytes + uint64_t{entryCount} * ArcRecordBytes) / 2));
  PutBig32(entry + 4, ArcContentWords);
  if (hooks.FWrite(entry, IndexEntryBytes, 1, shapes->fpSHX) != 1) return false;
  ++entryCount;
  return true;
}

bool EdgeFile::RefusedAhead(uint32_t number, bool inIndex) const {
  return refusedAhead == static_cast<int64_t>(number) && refusedInIndex == inIndex;
}

void EdgeFile::WriteAhead(int64_t count) {
  if (withSiteRecords || refusedAhead >= 0) return;
  while (entryCount < count && FitsTheFile(entryCount)) {
    const uint32_t number = entryCount;
    if (!WriteEntry() || !WriteRecord(static_cast<int32_t>(number))) {
      refusedAhead = number;
      refusedInIndex = entryCount == number;
      return;
    }
  }
}

bool EdgeFile::WriteRecord(int32_t index, int32_t leftRecord, int32_t rightRecord) {
  if (RefusedAhead(static_cast<uint32_t>(index), false)) return false;
  if (index < tableRecords) return true;  // written ahead
  PutWholeNumber(record + 1, IdWidth, index);
  if (withSiteRecords) {
    char* const left = record + 1 + IdWidth + CommentWidth;
    PutWholeNumber(left, FidWidth, leftRecord);
    PutWholeNumber(left + FidWidth, FidWidth, rightRecord);
  }
  const SAHooks& hooks = table->sHooks;
  if (tableRecords == 0) {
    // The header as shapelib writes it for a new table, its end mark after it.
    DBFUpdateHeader(table);
    if (hooks.FSeek(table->fp, table->nHeaderLength, SEEK_SET) != 0) return false;
  }
  if (hooks.FWrite(record, static_cast<SAOffset>(table->nRecordLength), 1, table->fp) != 1) {
    return false;
  }
  ++tableRecords;
  return true;
}

void EdgeFile::Finish() {
  unsigned char header[FileHeaderBytes];
  PutFileHeader(header, FileHeaderBytes + uint64_t{shapeCount} * ArcRecordBytes, bounds);
  WriteAt(shapes->sHooks, shapes->fpSHP, 0, header, FileHeaderBytes);
  PutFileHeader(header, FileHeaderBytes + uint64_t{shapeCount} * IndexEntryBytes, bounds);
  WriteAt(shapes->sHooks, shapes->fpSHX, 0, header, FileHeaderBytes);
  // A table without records is left to DBFClose whole, as shapelib leaves it.
  if (tableRecords == 0) return;
  char endMark = TableEndMark;
  table->sHooks.FWrite(&endMark, 1, 1, table->fp);
  // DBFClose writes the count into the header.
  table->nRecords = tableRecords;
  table->bUpdated = 1;
}
