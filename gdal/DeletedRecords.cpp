// DeletedRecords: shapelib's reading of a flagged record, set as GDAL would.
#include "DeletedRecords.h"

#include <cpl_string.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "Messages.h"

void DeletedRecords::Open(const std::string& tableName, OGRLayerH layer) {
  // The table then stays null, which makes IsDeleted answer false for every record. Read has no
  // such check and needs an open table.
  if (tableName.empty()) return;
  table.reset(OpenTable(tableName.c_str()));
  if (table == nullptr) FailAfterShapelib(Message::UnreadableInputTable, tableName);
  const char* source = GDALGetMetadataItem(layer, "SOURCE_ENCODING", "SHAPEFILE");
  encoding = source == nullptr ? "" : source;
  fields = OGR_L_GetLayerDefn(layer);
}

bool DeletedRecords::IsDeleted(int32_t record) const {
  // The order matters: the null test guards both shapelib calls, and a record past the table's end
  // counts as not deleted.
  return table != nullptr && record < DBFGetRecordCount(table.get()) && DBFIsRecordDeleted(table.get(), record);
}

OGRFeatureH DeletedRecords::Read(int32_t record) {
  // Frees the feature of the previous call, so a handle returned earlier is dead from here on.
  feature.reset(OGR_F_Create(fields));
  if (feature == nullptr) throw std::bad_alloc();
  // Fields are paired by position, layer field 0 with table field 0. The smaller count keeps both
  // sides in range, and layer fields beyond it stay unset.
  const int count = std::min(OGR_FD_GetFieldCount(fields), DBFGetFieldCount(table.get()));
  for (int field = 0; field < count; ++field) {
    if (DBFIsAttributeNULL(table.get(), record, field)) {
      OGR_F_SetFieldNull(feature.get(), field);
      continue;
    }
    const char* value = DBFReadStringAttribute(table.get(), record, field);
    switch (OGR_Fld_GetType(OGR_FD_GetFieldDefn(fields, field))) {
      case OFTString:
        if (encoding.empty()) {
          OGR_F_SetFieldString(feature.get(), field, value);
        } else {
          // CPLRecode returns a new string that must be freed here. The feature keeps its own copy
          // of it.
          char* decoded = CPLRecode(value, encoding.c_str(), CPL_ENC_UTF8);
          OGR_F_SetFieldString(feature.get(), field, decoded);
          CPLFree(decoded);
        }
        break;
      case OFTDate: {
        // For 20240315, whole / 10000 is 2024, whole / 100 % 100 is 202403 % 100 = 3, and whole %
        // 100 is 15.
        const int whole = std::atoi(value);
        OGR_F_SetFieldDateTime(feature.get(), field, whole / 10000, whole / 100 % 100, whole % 100, 0, 0, 0, 0);
        break;
      }
      default:
        // GDAL parses the text into the field's own type, so numbers need no case of their own.
        OGR_F_SetFieldString(feature.get(), field, value);
        break;
    }
  }
  return feature.get();
}
