// StagedFiles: exclusive creation, the names listed for removal on an ending
// signal (EndingSignals), and the renames.
#include "StagedFiles.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "EndingSignals.h"

namespace {

constexpr int MaxStagedFiles = 8;
// Tries at a free random name before the folder counts as taking none.
constexpr int NameAttempts = 64;

std::string FolderPart(const std::string& stem) {
  const size_t slash = stem.find_last_of('/');
  return slash == std::string::npos ? "" : stem.substr(0, slash + 1);
}

std::string RandomPart(std::mt19937& random) {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string part(8, 'x');
  for (char& c : part) c = letters[random() % (sizeof letters - 1)];
  return part;
}

// Creates `name` new and empty, failing when anything of that name exists.
bool CreateExclusively(const std::string& name) {
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace

StagedFiles::~StagedFiles() {
  if (!reserved) return;
  HeldSignals held;
  RemoveListed();
  Release();
}

void StagedFiles::Release() {
  DisarmRemovalOnSignal();
  reserved = false;
}

bool StagedFiles::Reserve(const std::string& stem, const std::vector<std::string>& wanted) {
  if (reserved || wanted.size() > MaxStagedFiles) {
    errno = EINVAL;
    return false;
  }
  finalStem = stem;
  extensions = wanted;
  const std::string folder = FolderPart(stem);
  // The temporary name adds 10 bytes to the stem ("." and "-" with 8 random
  // letters): the stem is cut so that it fits NAME_MAX with the longest
  // extension wherever the final names fit it.
  size_t longest = 0;
  for (const std::string& extension : extensions) longest = std::max(longest, extension.size());
  const std::string base = stem.substr(folder.size(), NAME_MAX - std::min<size_t>(NAME_MAX, 10 + longest));
  std::random_device seed;
  std::mt19937 random(seed());
  HeldSignals held;
  ArmRemovalOnSignal();
  reserved = true;
  errno = EEXIST;
  for (int attempt = 0; attempt < NameAttempts && errno == EEXIST; ++attempt) {
    temporaryStem = folder + "." + base + "-" + RandomPart(random);
    if (temporaryStem.size() + 8 >= PATH_MAX) {
      errno = ENAMETOOLONG;
      break;
    }
    bool created = true;
    for (size_t i = 0; i < extensions.size() && created; ++i) {
      const std::string name = temporaryStem + extensions[i];
      created = CreateExclusively(name);
      if (created) ListForRemoval(name, StagedKind::File);
    }
    if (created) return true;
    const int cause = errno;
    RemoveListed();
    errno = cause;
  }
  const int cause = errno;
  Release();
  errno = cause;
  return false;
}

std::string StagedFiles::PutInPlace(const std::vector<std::string>& staleNames) {
  HeldSignals held;
  for (const std::string& name : staleNames) {
    if (unlink(name.c_str()) != 0 && errno != ENOENT) return name;
  }
  for (const std::string& extension : extensions) {
    const std::string name = finalStem + extension;
    if (rename((temporaryStem + extension).c_str(), name.c_str()) != 0) return name;
  }
  Release();
  return "";
}
