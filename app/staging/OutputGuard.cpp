// OutputGuard: the names the run touches, against the input's files and folders.
#include "OutputGuard.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "FileSet.h"
#include "Messages.h"
#include "SourceFiles.h"

namespace {

bool IsInputFile(const std::vector<std::string>& inputNames, const std::string& name) {
  return std::any_of(inputNames.begin(), inputNames.end(),
                     [&name](const std::string& input) { return IsSameFile(input, name); });
}

// A link to a folder is no folder here: renaming or removing replaces the link.
bool IsFolder(const std::string& name) {
  struct stat status;
  return lstat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsSystemName(const std::filesystem::path& path) {
  const std::string text = path.string();
  return text.rfind("/dev/", 0) == 0 || text.rfind("/proc/", 0) == 0;
}

// Whether a link on the way from the name to its file is one of the system's
// (/dev/stdout, /proc/self/fd/1): it leads to whatever file the process has
// open, a regular one when the output stream is redirected.
bool PassesSystemLink(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code failed;
  fs::path path = fs::absolute(name, failed);
  for (int hop = 0; hop < 40 && !failed; ++hop) {
    const fs::path entry = fs::weakly_canonical(path.parent_path(), failed) / path.filename();
    if (failed || !fs::is_symlink(entry, failed)) return false;
    if (IsSystemName(entry)) return true;
    const fs::path target = fs::read_symlink(entry, failed);
    path = target.is_absolute() ? target : entry.parent_path() / target;
  }
  return false;
}

// A FIFO, a socket or a device, or a link to one or through the system's
// links: a rename over the name would replace the system's entry (run as root,
// /dev/null or /dev/stdout itself), a removal unlink it. A link to a regular
// file or a folder is replaced alone, and a dangling one names nothing yet.
bool IsSpecialFile(const std::string& name) {
  struct stat status;
  if (lstat(name.c_str(), &status) != 0) return false;
  if (S_ISLNK(status.st_mode) && stat(name.c_str(), &status) != 0) return false;
  return (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) || PassesSystemLink(name);
}

// Every file the source and the mask read (SourceFiles).
std::vector<std::string> InputFileNames(const std::string& inputName, const std::string& clipName) {
  std::vector<std::string> names = ReadFileNames(inputName);
  const std::vector<std::string> maskNames = ReadFileNames(clipName);
  names.insert(names.end(), maskNames.begin(), maskNames.end());
  return names;
}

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
    if (std::find(copied.begin(), copied.end(), lower) == copied.end()) {
      names.push_back(outputStem + lower);
    }
    names.push_back(outputStem + UpperCase(lower));
  }
  return names;
}

void CheckOutputClear(const std::string& inputName, const std::string& clipName, const std::string& outputStem) {
  const std::vector<std::string> inputNames = InputFileNames(inputName, clipName);
  const std::vector<std::string> touched = TouchedNames(outputStem);
  for (const std::string& name : touched) {
    if (IsInputFile(inputNames, name)) Fail(Message::WouldOverwriteInput);
  }
  for (const std::string& name : touched) {
    if (!IsFolder(name) && !IsSpecialFile(name)) continue;
    if (name == outputStem + ".dbf" && IsFolder(name)) Fail(Message::CantCreateTable);
    Fail(Message::UnableToOpen, name);
  }
}

void CheckOneFileOutputClear(const std::string& inputName, const std::string& clipName,
                             const std::string& outputName) {
  if (IsInputFile(InputFileNames(inputName, clipName), outputName)) Fail(Message::WouldOverwriteInput);
  if (IsFolder(outputName) || IsSpecialFile(outputName) || outputName.empty() || outputName.back() == '/') {
    Fail(Message::UnableToOpen, outputName);
  }
}
