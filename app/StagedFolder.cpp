// StagedFolder: mkdtemp beside the final name, a check of what the writer left,
// one rename.
#include "StagedFolder.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "EndingSignals.h"

namespace {

// The folder part with its '/', or empty for a name in the working folder.
std::string FolderPart(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

bool HoldsOnlyRegularFile(const std::string& folder, const std::string& file) {
  std::error_code error;
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    ++entries;
    if (entry.path().string() != file) return false;
  }
  struct stat status;
  return !error && entries == 1 && lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

StagedFolder::~StagedFolder() {
  if (!reserved) return;
  HeldSignals held;
  RemoveListed();
  Release();
}

void StagedFolder::Release() {
  DisarmRemovalOnSignal();
  reserved = false;
}

bool StagedFolder::Reserve(const std::string& name) {
  if (reserved) {
    errno = EINVAL;
    return false;
  }
  finalName = name;
  const std::string parent = FolderPart(name);
  const std::string base = name.substr(parent.size());
  // The folder's name adds 8 bytes to the file's ("." and "-XXXXXX"): cut to
  // NAME_MAX wherever the file's name fits it.
  std::string pattern = parent + "." + base.substr(0, NAME_MAX - 8) + "-XXXXXX";
  HeldSignals held;
  ArmRemovalOnSignal();
  reserved = true;
  if (mkdtemp(pattern.data()) == nullptr || !ListForRemoval(pattern, StagedKind::Folder)) {
    const int cause = errno;
    rmdir(pattern.c_str());
    Release();
    errno = cause;
    return false;
  }
  folder = pattern;
  datasetName = folder + "/" + base;
  return true;
}

StagedFolder::Outcome StagedFolder::PutInPlace() {
  if (!HoldsOnlyRegularFile(folder, datasetName)) return Outcome::NotOneFile;
  HeldSignals held;
  if (rename(datasetName.c_str(), finalName.c_str()) != 0) return Outcome::NotPlaced;
  rmdir(folder.c_str());
  Release();
  return Outcome::Placed;
}
