// GdalOutputWrites: the writes a GDAL driver makes to the output's file, watched
// as they happen, so that a driver that drops a refused write without a word (a
// full disk, a file size limit) cannot leave a file cut short unnoticed.
//
// Watched(name) is the name GDAL is given instead of `name`: a path under a
// prefix of the tool's own, installed in GDAL's file system layer once, whose
// every call goes on to GDAL's ordinary file of `name`. A write that stores less
// than asked, and a seek, flush, truncation or close that fails (a buffered write
// refused late) is counted. WriteCount tells whether the driver wrote through the
// watch at all (a driver may open its files by other means), RefusedCount how
// many of those calls failed; both count from the process's start.
#pragma once

#include <cstdint>
#include <string>

std::string Watched(const std::string& name);

struct WatchedWriteCounts {
  uint64_t writes = 0;
  uint64_t refused = 0;
};

WatchedWriteCounts WatchedWrites();
