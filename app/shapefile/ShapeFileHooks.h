// ShapeFileHooks: every shapefile and table the run opens or creates goes
// through the calls here, with shapelib's file functions buffered in user space.
//
// shapelib reports its own failures through an error hook that by default writes
// lines of its own to standard error; the run tells the user in its own words
// instead, so the hook here writes nothing.
//
// The file functions (SetupBufferedHooks) buffer reads and writes in user space.
// shapelib positions its stream before every record it reads or writes, and the
// table writer steps back over its end-of-file mark before each new record. Through
// stdio every such seek flushes and costs a system call, which makes writing a
// large output set many times slower than the bytes themselves. These hooks keep
// one large buffer and their own position per file: a seek that lands where the
// stream is, or inside what the buffer holds, only moves a cursor; any other seek
// writes the pending bytes out and drops what was read ahead.
//
// Contract: the files written are the bytes the default hooks write, and every
// result means what the stdio call behind the default hook would return: FOpen
// null when the file cannot be opened, FRead/FWrite the number of whole items
// moved, FSeek 0 or non-zero, FTell the position, FFlush/FClose 0 or EOF. A write
// the system refuses (a full disk, a file size limit) is reported by the FWrite,
// FSeek, FFlush or FClose that writes the buffer out, as with stdio: on a small
// file near where stdio reports it, on a large one at most one buffer (1 MiB) later. As with stdio, the refused
// bytes are dropped and a failure does not stick: later calls report their own
// outcome, and a seek that reports refused bytes still moves, so shapelib still
// writes the headers at close where there is room. SHPClose and DBFClose return
// nothing, so a file whose every byte matters is watched (WatchWrites): a flag of
// its owner is then set by every refused write, flush or close, and stays set.
//
// A file opened for reading must be a regular file; anything else (a FIFO, a
// folder, a device) is refused unopened. An FOpen that fails for want of memory
// sets errno to ENOMEM and is remembered until TakeOpenOutOfMemory: shapelib
// retries a failed open under the upper-case name, which sets errno anew.
#pragma once

#include <shapefil.h>

#include <memory>

#include "Messages.h"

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

// A shapelib call that failed, turned into the run's failure once shapelib has
// returned (nothing is thrown through its C frames): std::bad_alloc when memory
// ran out in it, else `message` with its value.
template <typename... Value>
[[noreturn]] void FailAfterShapelib(Message message, const Value&... value) {
  ThrowIfOutOfMemory();
  Fail(message, value...);
}

// Replaces the file functions of `hooks` (FOpen to Remove); keeps Error and Atof.
void SetupBufferedHooks(SAHooks* hooks);

// From now on, until the file is closed (that close included), sets `*refused`
// whenever the system refuses bytes of `file`, which these hooks opened.
void WatchWrites(SAFile file, bool* refused);

// Whether an FOpen failed for want of memory since the last call.
bool TakeOpenOutOfMemory();
