// DatasetFiles: the files GDAL reads for a source, as its driver lists them.
//
// A name given to GDAL may stand for more files than itself: a folder opened as
// a dataset reads every shapefile set in it, a VRT the sources it names, a
// shapefile its .shx and .dbf. The driver lists them (GetFileList), each as a
// name the run can compare with its outputs'. The list is kept from the first
// time a source is opened (NoteDatasetFiles), since opening a large GeoJSON
// again reads it all again. The sum of their sizes bounds what a count read
// from the source may claim (DatasetBytes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GdalLibrary.h"

// The files of the source `name`; empty when GDAL cannot open it.
std::vector<std::string> DatasetFiles(const std::string& name);
// Keeps the files of the source `name`, opened as `dataset`.
void NoteDatasetFiles(const std::string& name, GDALDatasetH dataset);

// The files of an open dataset, and the bytes they hold together.
std::vector<std::string> ListedFiles(GDALDatasetH dataset);
uint64_t DatasetBytes(GDALDatasetH dataset);
