// OutputGuard: the names the run touches, against the input's files and folders.
#include "OutputGuard.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "Console.h"
#include "FileSet.h"

namespace {

using FileId = std::pair<dev_t, ino_t>;

std::vector<FileId> ExistingFiles(const std::vector<std::string>& names) {
  std::vector<FileId> files;
  struct stat status;
  for (const std::string& name : names) {
    if (stat(name.c_str(), &status) == 0) files.emplace_back(status.st_dev, status.st_ino);
  }
  return files;
}

bool IsInList(const std::vector<FileId>& files, const std::string& name) {
  struct stat status;
  return stat(name.c_str(), &status) == 0 &&
         std::find(files.begin(), files.end(), FileId(status.st_dev, status.st_ino)) != files.end();
}

// A link to a folder is no folder here: renaming or removing replaces the link.
bool IsFolder(const std::string& name) {
  struct stat status;
  return lstat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::vector<std::string> TouchedNames(const std::string& outputStem) {
  std::vector<std::string> names;
  for (const std::string& extension : WrittenExtensions(true)) names.push_back(outputStem + extension);
  for (const std::string& name : StaleSidecars(outputStem, false)) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

}  // namespace

std::vector<std::string> WrittenExtensions(bool withProjection) {
  std::vector<std::string> extensions{".shp", ".shx", ".dbf"};
  if (withProjection) extensions.push_back(".prj");
  return extensions;
}

std::vector<std::string> StaleSidecars(const std::string& outputStem, bool withProjection) {
  std::vector<std::string> names;
  for (const char* extension : {".prj", ".cpg", ".qix", ".sbn", ".sbx"}) {
    const std::string lower = extension;
    if (lower != ".prj" || !withProjection) names.push_back(outputStem + lower);
    names.push_back(outputStem + UpperCase(lower));
  }
  return names;
}

bool IsOutputClear(const std::string& inputName, const std::string& outputStem) {
  const std::vector<FileId> inputFiles = ExistingFiles(SetFileNames(LayerStem(inputName)));
  const std::vector<std::string> touched = TouchedNames(outputStem);
  for (const std::string& name : touched) {
    if (IsInList(inputFiles, name)) {
      ErrorLine("Output would overwrite the input! Can't proceed!");
      return false;
    }
  }
  for (const std::string& name : touched) {
    if (!IsFolder(name)) continue;
    if (name == outputStem + ".dbf") {
      ErrorLine("Can't create DBF-File!");
    } else {
      ErrorLine("Unable to open: ", name);
    }
    return false;
  }
  return true;
}
