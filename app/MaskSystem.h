// MaskSystem: whether a -clip mask is in another coordinate system than the
// input, which most likely puts it elsewhere, in other units.
//
// Between a shapefile input and a shapefile mask the .prj texts are compared as
// they are; where either is read through GDAL, the systems are compared by the
// GDAL module (GdalMaskSystem).
#pragma once

#include <string>

// False, with "Unable to open: " and the file's name written, when a .prj cannot
// be read.
bool IsMaskInOtherSystem(const std::string& inputName, const std::string& maskName, bool& other);
