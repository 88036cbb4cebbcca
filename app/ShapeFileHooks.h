// ShapeFileHooks: every shapefile and table the run opens or creates goes through
// these three calls.
//
// shapelib reports its own failures through an error hook that by default writes
// lines of its own to standard error; the run tells the user in its own words
// instead, so the hook here writes nothing. The file functions buffer reads and
// writes (BufferedFileHooks): shapelib seeks before every record, and through
// stdio each of those seeks is a system call.
#pragma once

#include <shapefil.h>

#include <memory>

// An input shapefile, closed when its owner goes.
struct CloseShapes {
  void operator()(SHPHandle shapes) const { SHPClose(shapes); }
};
using ShapesHandle = std::unique_ptr<SHPInfo, CloseShapes>;

// Opens a shapefile for reading ("rb"); null when it cannot be opened.
SHPHandle OpenShapes(const char* name);
// Creates a shapefile of the given type, replacing files of the same names.
SHPHandle CreateShapes(const char* name, int shapeType);
// Creates a dBASE table, with the code page mark DBFCreate would write unless
// another ("LDID/n") is given.
DBFHandle CreateTable(const char* name, const char* codePage = nullptr);
// Opens a dBASE table for reading; null when it cannot be opened.
DBFHandle OpenTable(const char* name);

// A table, closed when its owner goes.
struct CloseTable {
  void operator()(DBFHandle table) const { DBFClose(table); }
};
using TableHandle = std::unique_ptr<DBFInfo, CloseTable>;

// shapelib reports a failure without its cause. With earlier failures forgotten
// before a call (the three calls above forget them themselves), memory ran out in
// a failed one when errno is ENOMEM (glibc's malloc sets it) or the file hooks
// failed to open a file for want of memory. ThrowIfOutOfMemory throws
// std::bad_alloc then, which ends the run with its message.
void ForgetEarlierFailures();
void ThrowIfOutOfMemory();
