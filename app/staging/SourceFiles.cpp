// SourceFiles: the entries beside a source checked by their kind, and the files
// it reads listed.
#include "SourceFiles.h"

#include <strings.h>
#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "FileSet.h"
#include "GdalModule.h"
#include "Messages.h"

namespace {

// A missing entry, or a link to none, blocks nothing: the reader fails to open it.
bool IsPlainEntry(const std::string& name) {
  struct stat status;
  return stat(name.c_str(), &status) != 0 || S_ISREG(status.st_mode) || S_ISDIR(status.st_mode);
}

bool IsFolderEntry(const std::string& name) {
  struct stat status;
  return stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool HasPrefix(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// The folder part with its '/', or empty for a name in the working folder.
std::string FolderPart(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

// The first entry of `folder` (as named, "" for the working folder) that is
// neither a regular file nor a folder and that `counts` takes, as `folder`
// followed by its name; empty when there is none.
template <typename Counts>
std::string FirstBlockingEntry(const std::string& folder, Counts counts) {
  // A folder that cannot be listed is checked no further; a failed step ends the list.
  std::error_code failed;
  for (std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, failed), end;
       !failed && entry != end; entry.increment(failed)) {
    const std::string file = entry->path().filename().string();
    if (counts(file) && !IsPlainEntry(folder + file)) return folder + file;
  }
  return "";
}

}  // namespace

void CheckSourceEntriesPlain(const std::string& name) {
  if (name.empty()) return;
  std::string blocking;
  if (!IsPlainEntry(name)) {
    blocking = name;
  } else if (IsFolderEntry(name)) {
    if (!IsShapefileName(name)) {
      const std::string folder = name.back() == '/' ? name : name + "/";
      blocking = FirstBlockingEntry(folder, [](const std::string&) { return true; });
    }
  } else {
    const std::string folder = FolderPart(name);
    const std::string stem = LayerStem(name).substr(folder.size());
    const bool shapefile = IsShapefileName(name);
    blocking = FirstBlockingEntry(folder, [&](const std::string& file) {
      if (stem.empty() || !HasPrefix(file, stem + ".")) return false;
      const std::string extension = file.substr(stem.size());
      return !(shapefile && (strcasecmp(extension.c_str(), ".shp") == 0 || strcasecmp(extension.c_str(), ".shx") == 0));
    });
  }
  if (!blocking.empty()) Fail(Message::UnableToOpen, blocking);
}

std::vector<std::string> ReadFileNames(const std::string& name) {
  if (name.empty()) return {};
  if (IsShapefileName(name)) return SetFileNames(LayerStem(name));
  std::vector<std::string> read{name};
  const std::vector<std::string> listed = Gdal().datasetFiles(name);
  read.insert(read.end(), listed.begin(), listed.end());
  const size_t files = read.size();
  for (size_t i = 0; i < files; ++i) {
    const std::string stem = LayerStem(read[i]);
    if (IsShapefileName(read[i])) {
      const std::vector<std::string> set = SetFileNames(stem);
      read.insert(read.end(), set.begin(), set.end());
      continue;
    }
    for (const char* extension : {".prj", ".cpg"}) {
      read.push_back(stem + extension);
      read.push_back(stem + UpperCase(extension));
    }
  }
  return read;
}
