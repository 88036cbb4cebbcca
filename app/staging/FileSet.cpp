// FileSet: shapelib's naming rule and the same-file test.
#include "FileSet.h"

#include <sys/stat.h>

#include <cctype>

namespace {

// Treats names as plain text until a question needs the disk: lstat tells whether an entry exists,
// stat whether two names reach one inode. LayerStem decides where a name is cut, IsShapefileName
// judges the part cut off, and SetFileNames and FindInEitherCase append extensions to a stem their
// caller supplies. No state is kept between calls.
constexpr const char* SetExtensions[] = {".shp", ".shx", ".dbf", ".prj",
                                         ".cpg", ".qix", ".sbn", ".sbx"};

// A dangling link counts: it is an entry that the name stands for.
bool EntryExists(const std::string& name) {
  struct stat status;
  return lstat(name.c_str(), &status) == 0;
}

}  // namespace

bool IsShapefileName(const std::string& name) {
  const std::string stem = LayerStem(name);
  const std::string extension = UpperCase(name.substr(stem.size()));
  return extension == ".SHP" || extension == ".SHX" || extension == ".DBF";
}

std::string LayerStem(const std::string& name) {
  // Stops at index 1, so a dot that opens the name is never a cut: ".shp" stays whole, while
  // "out." gives "out". A separator met first ends the search, which keeps the dot of
  // "dir.v2/pts".
  for (size_t i = name.size(); i-- > 1;) {
    if (name[i] == '/' || name[i] == '\\') break;
    if (name[i] == '.') return name.substr(0, i);
  }
  return name;
}

std::vector<std::string> SetFileNames(const std::string& stem) {
  std::vector<std::string> names;
  for (const char* extension : SetExtensions) {
    names.push_back(stem + extension);
    names.push_back(stem + UpperCase(extension));
  }
  return names;
}

std::string FindInEitherCase(const std::string& stem, const std::string& extension) {
  for (const std::string& name : {stem + extension, stem + UpperCase(extension)}) {
    if (EntryExists(name)) return name;
  }
  return "";
}

std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool IsSameFile(const std::string& first, const std::string& second) {
  struct stat firstStatus;
  struct stat secondStatus;
  // stat follows links, so a link equals its target; a name it cannot resolve equals nothing, not
  // even itself.
  return stat(first.c_str(), &firstStatus) == 0 && stat(second.c_str(), &secondStatus) == 0 &&
         firstStatus.st_dev == secondStatus.st_dev && firstStatus.st_ino == secondStatus.st_ino;
}
