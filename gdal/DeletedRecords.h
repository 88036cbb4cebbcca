// DeletedRecords: the values of a shapefile's records flagged as deleted, which
// GDAL does not read.
//
// The cells' writers copy each point's record the same way: the shapefile
// writer copies a record flagged as deleted in the input's .dbf with its values
// (the point in the .shp is there, and so is its cell), so the writer through
// GDAL does too. GDAL's shapefile reader skips such a record, so its values are
// read here with shapelib and set on a feature of the layer's fields the way
// GDAL reads them: text decoded from the layer's encoding, numbers parsed,
// dates of dBASE's YYYYMMDD, an empty value null. Open fails with "Unable to
// read the input's table: NAME" when the .dbf cannot be opened; a source that
// is no shapefile, or has no .dbf, has no deleted record.
#pragma once

#include <cstdint>
#include <string>

#include "GdalLibrary.h"
#include "ShapeFileHooks.h"

class DeletedRecords {
 public:
  // `tableName`: the input shapefile's .dbf, empty for none or for a source
  // that is no shapefile; `layer`: the input's layer as GDAL reads it, whose
  // fields the values fill.
  void Open(const std::string& tableName, OGRLayerH layer);
  bool IsDeleted(int32_t record) const;
  // The feature of deleted record `record`, owned here until the next call.
  OGRFeatureH Read(int32_t record);

 private:
  TableHandle table;
  std::string encoding;  // of the table's text, as GDAL decodes it; empty: as is
  OGRFeatureDefnH fields = nullptr;  // owned by the layer
  Feature feature;
};
