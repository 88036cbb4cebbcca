// OutputFiles: the output shapefile and its table, open for writing.
//
// Both are created through ShapeFileHooks and watched (WatchWrites), so that a
// write the system refuses anywhere, in the buffers flushed at close and in the
// headers shapelib completes there included, is known when they are closed. Close
// says which file was not written whole; the destructor closes what is still open
// without asking, for a run that failed already.
#pragma once

#include <shapefil.h>

#include <string>

class OutputFiles {
 public:
  enum class Outcome { Written, ShapesRefused, TableRefused };

  OutputFiles() = default;
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;
  ~OutputFiles();

  // Null handle results leave errno as shapelib's failure left it.
  bool CreateShapes(const std::string& name, int shapeType);
  bool CreateTable(const std::string& name, const char* codePage = nullptr);
  SHPHandle Shapes() const { return shapes; }
  DBFHandle Table() const { return table; }
  // Closes both; ShapesRefused when any byte of the shapefile was refused, else
  // TableRefused when any byte of the table was.
  Outcome Close();

 private:
  SHPHandle shapes = nullptr;
  DBFHandle table = nullptr;
  bool shapesRefused = false;
  bool tableRefused = false;
};
