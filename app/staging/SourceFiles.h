// SourceFiles: the files a source or a mask is read from, known before any of
// them is read.
//
// A reader opens more than the name it is given. shapelib opens the set's
// .shp, .shx and .dbf; GDAL opens, beside a file, the sidecars of its stem
// (.prj, .cpg, .csvt, a database's -wal...), and in a folder opened as a
// dataset its entries. Opening a FIFO for reading blocks until a writer comes,
// and a device may never end, so each of these entries must be a regular file
// or a folder before anything opens the name (CheckSourceEntriesPlain); the .shp
// and .shx of a shapefile name are left to the shapefile reader, which refuses
// them itself. What a source reads (ReadFileNames) is what no output may
// replace: a shapefile's whole set; for a name read through GDAL, the name, the
// files its driver lists (a folder's datasets, a VRT's sources) and the .prj
// and .cpg of each one's stem, which readers take as its system and code page.
#pragma once

#include <string>
#include <vector>

// Fails with "Unable to open: ENTRY" when an entry the readers of `name` may
// open is a FIFO, a socket or a device.
void CheckSourceEntriesPlain(const std::string& name);

// Every file read for the source or mask `name`, in any spelling that reaches
// it; empty for an empty name. A name not read as a shapefile asks the GDAL
// module, which its reading has loaded already.
std::vector<std::string> ReadFileNames(const std::string& name);
