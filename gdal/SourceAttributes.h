// SourceAttributes: the input's attributes, read through GDAL for a cell layer
// written through GDAL.
//
// Open reads the input's point layer as GDAL has it: a shapefile's table (its
// text decoded by its .cpg), or the layer of a source read through GDAL
// (GdalSource, whose open layer serves). Fields gives its field definitions. Fetch(record) gives the
// feature of an input record, its FID (a shapefile's record number), for
// records asked in increasing order, as the cells come: the layer is read
// forward once, or, where it gives its features out of FID order, each is
// asked for by its FID. Open and Fetch fail, with their message, when the
// source or the record cannot be read.
#pragma once

#include <cstdint>
#include <string>

#include "GdalLibrary.h"
#include "PointSource.h"

class SourceAttributes {
 public:
  // `layerName`: -l, empty without it.
  void Open(const PointSource& source, const std::string& inputName, const std::string& layerName);
  OGRFeatureDefnH Fields() const { return OGR_L_GetLayerDefn(layer); }
  OGRLayerH Layer() const { return layer; }
  OGRFeatureH Fetch(int32_t record);

 private:
  std::string inputName;
  bool passedBy = false;  // the layer gave a FID below one before it
  Dataset source;  // a shapefile's, opened here
  OGRLayerH layer = nullptr;  // owned by the source
  Feature current;
  int64_t place = -1;  // of the current feature in the layer
};
