// MaskSystem: whether a -clip mask is in another coordinate system than the
// input, which most likely puts it elsewhere, in other units.
//
// Between a shapefile input and a shapefile mask the .prj texts are compared as
// they are. Where either is read through GDAL, the systems are compared instead:
// the input's as InputSpatialReference reads it, the mask's from its .prj (read
// the same way) or from its polygon layer (GdalMaskPolygons). Two systems differ
// when GDAL finds them not the same, the order GDAL's readers give their axes
// aside (a .prj's degrees and a layer's come in different orders of the same
// axes). A side without a system, or with one GDAL cannot read, differs from none.
#pragma once

#include <string>

// False, with "Unable to open: " and the file's name written, when a .prj cannot
// be read.
bool IsMaskInOtherSystem(const std::string& inputName, const std::string& maskName, bool& other);
