// BenchShapes: point input, edge and cell output for the bench programs.
#include "BenchShapes.h"

#include <cstdio>

#include "ShapeFileHooks.h"

namespace {

void Fail(const std::string& what, const std::string& name) {
  std::fprintf(stderr, "%s: %s\n", what.c_str(), name.c_str());
}

// Everything from the last dot on is replaced, so "edges.shp" and "edges" both give "edges.dbf".
std::string TableName(const std::string& name) {
  const size_t dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + ".dbf";
}

}  // namespace

SAHooks BenchHooks(bool buffered) {
  SAHooks hooks;
  SASetupDefaultHooks(&hooks);
  // The defaults go in first, so a hook that SetupBufferedHooks leaves alone still has a value.
  if (buffered) SetupBufferedHooks(&hooks);
  return hooks;
}

// On failure `points` may hold the records read before the bad one, so use it only when the result
// is true.
bool ReadPointSet(const std::string& name, SAHooks hooks, PointSet& points) {
  SHPHandle shapes = SHPOpenLL(name.c_str(), "rb", &hooks);
  if (shapes == nullptr) {
    Fail("Unable to open", name);
    return false;
  }
  int count = 0;
  int type = 0;
  SHPGetInfo(shapes, &count, &type, points.minBound, points.maxBound);
  points.xs.clear();
  points.ys.clear();
  points.xs.reserve(static_cast<size_t>(count));
  points.ys.reserve(static_cast<size_t>(count));
  // A file of another shape type skips the loop and still reaches the close and the message below.
  bool read = type == SHPT_POINT;
  for (int i = 0; read && i < count; ++i) {
    SHPObject* shape = SHPReadObject(shapes, i);
    read = shape != nullptr;
    // A null shape in a Point file has no vertex to read and is passed over, so there can be fewer
    // points than records and an index into xs need not be a record number.
    if (read && shape->nSHPType == SHPT_POINT) {
      points.xs.push_back(shape->padfX[0]);
      points.ys.push_back(shape->padfY[0]);
    }
    SHPDestroyObject(shape);
  }
  SHPClose(shapes);
  if (!read) Fail("Not a readable Point shapefile", name);
  return read;
}

// `ys` must be at least as long as `xs`, whose size sets the record count. Writing stops at the
// first failure, and the records before it stay in the file.
bool WritePointSet(const std::string& name, SAHooks hooks, const std::vector<double>& xs,
                   const std::vector<double>& ys) {
  SHPHandle shapes = SHPCreateLL(name.c_str(), SHPT_POINT, &hooks);
  if (shapes == nullptr) {
    Fail("Unable to create", name);
    return false;
  }
  bool written = true;
  for (size_t i = 0; written && i < xs.size(); ++i) {
    SHPObject* shape = SHPCreateSimpleObject(SHPT_POINT, 1, &xs[i], &ys[i], nullptr);
    // Index -1 appends a record; SHPWriteObject returns the new record's index, or -1 on failure.
    written = shape != nullptr && SHPWriteObject(shapes, -1, shape) >= 0;
    SHPDestroyObject(shape);
  }
  SHPClose(shapes);
  if (!written) Fail("Unable to write", name);
  return written;
}

// Either handle can be null here, when Create was not called or opened only one of the two files.
EdgeWriter::~EdgeWriter() {
  if (shapes != nullptr) SHPClose(shapes);
  if (table != nullptr) DBFClose(table);
}

// Call once, before Write. After a failure the handles stay in the members, and the destructor
// closes whichever was opened.
bool EdgeWriter::Create(const std::string& name, SAHooks hooks) {
  shapes = SHPCreateLL(name.c_str(), SHPT_ARC, &hooks);
  // The tool's table carries the same code page mark.
  table = DBFCreateLL(TableName(name).c_str(), "LDID/87", &hooks);
  // The order of these calls fixes the field numbers: ID is 0 and COMMENT is 1, as Write expects.
  if (shapes == nullptr || table == nullptr || DBFAddField(table, "ID", FTInteger, 10, 0) < 0 ||
      DBFAddField(table, "COMMENT", FTString, 64, 0) < 0) {
    Fail("Unable to create", name);
    return false;
  }
  return true;
}

bool EdgeWriter::Write(int vertexCount, const double* xs, const double* ys) {
  SHPObject* shape = SHPCreateSimpleObject(SHPT_ARC, vertexCount, xs, ys, nullptr);
  if (shape == nullptr) return false;
  SHPComputeExtents(shape);
  // The shape goes first, and a failure there skips the attributes. The ID equals the record
  // index, counted from 0.
  const bool written = SHPWriteObject(shapes, -1, shape) >= 0 &&
                       DBFWriteIntegerAttribute(table, recordIndex, 0, recordIndex) &&
                       DBFWriteStringAttribute(table, recordIndex, 1, "No Comment");
  SHPDestroyObject(shape);
  if (!written) std::fprintf(stderr, "Unable to write edge %d\n", recordIndex);
  ++recordIndex;
  return written;
}

CellWriter::~CellWriter() {
  if (shapes != nullptr) SHPClose(shapes);
  if (table != nullptr) DBFClose(table);
}

bool CellWriter::Create(const std::string& name, SAHooks hooks) {
  shapes = SHPCreateLL(name.c_str(), SHPT_POLYGON, &hooks);
  table = DBFCreateLL(TableName(name).c_str(), "LDID/87", &hooks);
  if (shapes == nullptr || table == nullptr || DBFAddField(table, "ID", FTInteger, 10, 0) < 0) {
    Fail("Unable to create", name);
    return false;
  }
  return true;
}

// A closed square with a triangular hole has 5 + 4 vertices, so `partStarts` is {0, 5} and `xs`
// and `ys` hold 9 values each.
bool CellWriter::Write(const std::vector<int>& partStarts, const std::vector<double>& xs,
                       const std::vector<double>& ys) {
  // SHPCreateObject computes the extents itself.
  SHPObject* shape = SHPCreateObject(SHPT_POLYGON, -1, static_cast<int>(partStarts.size()),
                                     partStarts.data(), nullptr, static_cast<int>(xs.size()),
                                     xs.data(), ys.data(), nullptr, nullptr);
  if (shape == nullptr) return false;
  const bool written = SHPWriteObject(shapes, -1, shape) >= 0 &&
                       DBFWriteIntegerAttribute(table, recordIndex, 0, recordIndex);
  SHPDestroyObject(shape);
  if (!written) std::fprintf(stderr, "Unable to write cell %d\n", recordIndex);
  ++recordIndex;
  return written;
}
