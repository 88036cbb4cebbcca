// MaskSystem: how a -clip mask's coordinate system stands to the input's, and
// whether the input's is geographic.
//
// Two systems are the same when GDAL finds them so, whatever their text (a
// .prj of "6378137" against one of "6378137.0"); between a shapefile input and
// a shapefile mask, .prj texts equal byte for byte are the same without asking
// GDAL, so such a run loads none of it. A side without a system is the same as
// any. Otherwise the mask is in another system, and GDAL either has a
// transformation from the mask's to the input's (Transform), or has none
// (NoTransformation), or cannot read one of the two (Unknown: the run warns and
// goes on as it is). `systems` names both, mask's first ("WGS 84 to WGS 84 /
// UTM zone 33N"). The GDAL module reads and compares them (GdalMaskSystem).
#pragma once

#include <string>

enum class MaskSystemRelation { Same, Unknown, Transform, NoTransformation };

struct MaskSystemAnswer {
  MaskSystemRelation relation = MaskSystemRelation::Same;
  std::string systems;
};

// False, with "Unable to open: " and the file's name written, when a .prj cannot
// be read.
bool CompareMaskSystem(const std::string& inputName, const std::string& maskName, MaskSystemAnswer& answer);

// Whether a shapefile input's .prj says a geographic system (longitude and
// latitude), read from the text's first keyword so that no GDAL is loaded.
bool IsGeographicProjectionText(const std::string& text);
