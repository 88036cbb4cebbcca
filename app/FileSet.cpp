// FileSet: shapelib's naming rule and the same-file test.
#include "FileSet.h"

#include <sys/stat.h>

// Finds a name's stem from its text alone, and compares files through stat.
std::string LayerStem(const std::string& name) {
  // Index 0 is never tested, so ".shp" stays whole; "dir.v2/pts" stops at the slash.
  for (size_t i = name.size(); i-- > 1;) {
    if (name[i] == '/' || name[i] == '\\') break;
    if (name[i] == '.') return name.substr(0, i);
  }
  return name;
}

bool FileExists(const std::string& name) {
  struct stat status;
  return stat(name.c_str(), &status) == 0;
}

// A missing file equals nothing, not even itself.
bool IsSameFile(const std::string& first, const std::string& second) {
  struct stat firstStatus;
  struct stat secondStatus;
  return stat(first.c_str(), &firstStatus) == 0 && stat(second.c_str(), &secondStatus) == 0 &&
         firstStatus.st_dev == secondStatus.st_dev && firstStatus.st_ino == secondStatus.st_ino;
}
