// OutputFiles: created and watched through the buffered hooks, closed checked.
#include "OutputFiles.h"

#include "BufferedFileHooks.h"
#include "ShapeFileHooks.h"

// Opens the output pair and its table, lets the write watches record refusals in two member flags,
// and turns those into one outcome at close.
OutputFiles::~OutputFiles() { Close(); }

bool OutputFiles::CreateShapes(const std::string& name, int shapeType) {
  shapes = ::CreateShapes(name.c_str(), shapeType);
  if (shapes == nullptr) return false;
  WatchWrites(shapes->fpSHP, &shapesRefused);
  WatchWrites(shapes->fpSHX, &shapesRefused);
  return true;
}

bool OutputFiles::CreateTable(const std::string& name, const char* codePage) {
  table = ::CreateTable(name.c_str(), codePage);
  if (table == nullptr) return false;
  WatchWrites(table->fp, &tableRefused);
  return true;
}

OutputFiles::Outcome OutputFiles::Close() {
  // Closing comes before the flags are read, since closing still writes.
  if (shapes != nullptr) SHPClose(shapes);
  if (table != nullptr) DBFClose(table);
  // With the handles cleared, a second Close, such as the destructor's, closes nothing twice and
  // repeats the outcome.
  shapes = nullptr;
  table = nullptr;
  if (shapesRefused) return Outcome::ShapesRefused;
  return tableRefused ? Outcome::TableRefused : Outcome::Written;
}
