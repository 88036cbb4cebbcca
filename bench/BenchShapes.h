// BenchShapes: the shapefile reading and writing the bench programs share.
//
// Every file goes through shapelib's hooked entry points with either the buffered
// hooks the tool uses or shapelib's stdio defaults, and the calls are those of the
// tool: SHPReadObject per record on input; per edge SHPCreateSimpleObject,
// SHPComputeExtents, SHPWriteObject and the ID and COMMENT attributes on output;
// per cell one SHPCreateObject, SHPWriteObject and an ID attribute.
// Failures come back as false with a message on standard error.
#pragma once

#include <shapefil.h>

#include <string>
#include <vector>

SAHooks BenchHooks(bool buffered);

struct PointSet {
  std::vector<double> xs;
  std::vector<double> ys;
  double minBound[4];  // header bounds: x, y, z, m
  double maxBound[4];
};

bool ReadPointSet(const std::string& name, SAHooks hooks, PointSet& points);

bool WritePointSet(const std::string& name, SAHooks hooks, const std::vector<double>& xs,
                   const std::vector<double>& ys);

// An Arc shapefile with its (ID, COMMENT) table, closed by the destructor.
class EdgeWriter {
 public:
  EdgeWriter() = default;
  ~EdgeWriter();
  EdgeWriter(const EdgeWriter&) = delete;
  EdgeWriter& operator=(const EdgeWriter&) = delete;

  bool Create(const std::string& name, SAHooks hooks);
  bool Write(int vertexCount, const double* xs, const double* ys);

 private:
  SHPHandle shapes = nullptr;
  DBFHandle table = nullptr;
  int recordIndex = 0;
};

// A Polygon shapefile with an ID table, closed by the destructor.
class CellWriter {
 public:
  CellWriter() = default;
  ~CellWriter();
  CellWriter(const CellWriter&) = delete;
  CellWriter& operator=(const CellWriter&) = delete;

  bool Create(const std::string& name, SAHooks hooks);
  // One shape of rings already closed and wound as the format wants (outer
  // rings clockwise); ring r starts at vertex partStarts[r].
  bool Write(const std::vector<int>& partStarts, const std::vector<double>& xs,
             const std::vector<double>& ys);

 private:
  SHPHandle shapes = nullptr;
  DBFHandle table = nullptr;
  int recordIndex = 0;
};
