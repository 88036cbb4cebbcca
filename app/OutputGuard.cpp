// OutputGuard: the names the run touches, against the input's files and folders.
#include "OutputGuard.h"

#include <sys/stat.h>

#include <algorithm>

#include "FileSet.h"
#include "Messages.h"

namespace {

// Lists the names an output may write or remove and tests them against the input's files and
// against existing folders. The first conflict is reported and ends the check, and nothing on disk
// is changed here.
bool IsInputFile(const std::vector<std::string>& inputNames, const std::string& name) {
  return std::any_of(inputNames.begin(), inputNames.end(),
                     [&name](const std::string& input) { return IsSameFile(input, name); });
}

// A link to a folder is no folder here: renaming or removing replaces the link.
bool IsFolder(const std::string& name) {
  struct stat status;
  // A name that does not exist fails lstat and so counts as no folder.
  return lstat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A shapefile input is its whole set; any other input is the one file named.
std::vector<std::string> InputFileNames(const std::string& inputName) {
  if (IsShapefileName(inputName)) return SetFileNames(LayerStem(inputName));
  return {inputName};
}

// Which sidecars get copied is not asked here, so the widest case is taken: .prj and .cpg as
// written, and no stale spelling left out. That is 5 written names and 10 stale ones, of which 2
// repeat, so 13 in all.
std::vector<std::string> TouchedNames(const std::string& outputStem) {
  std::vector<std::string> names;
  for (const std::string& extension : WrittenExtensions({".prj", ".cpg"})) {
    names.push_back(outputStem + extension);
  }
  for (const std::string& name : StaleSidecars(outputStem, {})) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

}  // namespace

std::vector<std::string> WrittenExtensions(const std::vector<std::string>& copied) {
  std::vector<std::string> extensions{".shp", ".shx", ".dbf"};
  extensions.insert(extensions.end(), copied.begin(), copied.end());
  return extensions;
}

std::vector<std::string> StaleSidecars(const std::string& outputStem,
                                       const std::vector<std::string>& copied) {
  std::vector<std::string> names;
  for (const char* extension : {".prj", ".cpg", ".qix", ".sbn", ".sbx"}) {
    const std::string lower = extension;
    // A copied sidecar's lower-case name is the new output's own file and must not be removed; its
    // upper-case twin is still stale. With .prj copied, 9 names remain.
    if (std::find(copied.begin(), copied.end(), lower) == copied.end()) {
      names.push_back(outputStem + lower);
    }
    names.push_back(outputStem + UpperCase(lower));
  }
  return names;
}

bool IsOutputClear(const std::string& inputName, const std::string& outputStem) {
  const std::vector<std::string> inputNames = InputFileNames(inputName);
  const std::vector<std::string> touched = TouchedNames(outputStem);
  // Every name is tested against the input before any is tested as a folder, so overwriting the
  // input is the message when both apply.
  for (const std::string& name : touched) {
    if (IsInputFile(inputNames, name)) {
      Report(Message::WouldOverwriteInput);
      return false;
    }
  }
  for (const std::string& name : touched) {
    if (!IsFolder(name)) continue;
    if (name == outputStem + ".dbf") {
      Report(Message::CantCreateTable);
    } else {
      Report(Message::UnableToOpen, name);
    }
    return false;
  }
  return true;
}

bool IsOneFileOutputClear(const std::string& inputName, const std::string& outputName) {
  if (IsInputFile(InputFileNames(inputName), outputName)) {
    Report(Message::WouldOverwriteInput);
    return false;
  }
  // An empty name or one ending in '/' names no file, even where nothing exists yet. The empty
  // test must precede back(), which is undefined on an empty string.
  if (IsFolder(outputName) || outputName.empty() || outputName.back() == '/') {
    Report(Message::UnableToOpen, outputName);
    return false;
  }
  return true;
}
