// FileSet: the files behind a shapefile name.
//
// shapelib finds the files of a set by replacing the extension of the last path
// component (a '.' after the last '/', not at its start) with its own; a name
// without one gets the extension appended. Two names are one file when both
// exist with the same device and inode, whatever their spelling (relative or
// absolute, through links).
#pragma once

#include <string>

// The name without the extension shapelib would replace.
std::string LayerStem(const std::string& name);

bool FileExists(const std::string& name);
bool IsSameFile(const std::string& first, const std::string& second);
