// GdalMaskSystem: whether a -clip mask's coordinate system is another than the
// input's, where either is read through GDAL.
//
// The input's system is as InputSpatialReference reads it, the mask's from its
// .prj (read the same way) or from its polygon layer (GdalMaskPolygons). Two
// systems differ when GDAL finds them not the same, the order GDAL's readers
// give their axes aside (a .prj's degrees and a layer's come in different orders
// of the same axes). A side without a system, or with one GDAL cannot read,
// differs from none. False, with "Unable to open: " and the file's name written,
// when a .prj cannot be read.
#pragma once

#include <string>

bool IsMaskInOtherGdalSystem(const std::string& inputName, const std::string& maskName, bool& other);
