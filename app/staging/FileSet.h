// FileSet: the files behind a shapefile name.
//
// shapelib finds the files of a set by replacing the extension of the name (a '.'
// after the last '/', anywhere but at the very start of the name) with its own; a
// name without one gets the extension appended. It looks for the lower-case
// extension first and the upper-case one after it, and so do GIS readers for the
// sidecar files (projection, code page, spatial indexes). Two names are one file
// when both exist with the same device and inode, whatever their spelling
// (relative or absolute, through links).
#pragma once

#include <string>
#include <vector>

// True when the name ends in .shp, .shx or .dbf, in any case: the input is then
// read as a shapefile, any other name through GDAL.
bool IsShapefileName(const std::string& name);

// The name without the extension shapelib would replace.
std::string LayerStem(const std::string& name);

// Every file a shapefile set of this stem can have, in both spellings: .shp, .shx,
// .dbf, .prj, .cpg and the spatial indexes .qix, .sbn and .sbx.
std::vector<std::string> SetFileNames(const std::string& stem);

// The stem with `extension` (lower case) when such a directory entry exists, else
// with its upper-case spelling when that exists, else empty.
std::string FindInEitherCase(const std::string& stem, const std::string& extension);

std::string UpperCase(std::string text);

bool IsSameFile(const std::string& first, const std::string& second);
