// StagedOutput: abandoned folders taken away, mkdtemp and its lock, a check of
// what the writer left, the renames under the folder's lock.
#include "StagedOutput.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "EndingSignals.h"

namespace {

// Marks a staged folder's name, so that no folder of the user's that merely
// ends in "-NUMBER-XXXXXX" is ever taken for one.
constexpr const char* StagedTag = "-staged-";
// Room in a folder's name for "." before the name and "-staged-PID-XXXXXX"
// after it, with the longest process id Linux gives (pid_max is at most 2^22,
// 7 digits).
constexpr size_t NameRoom = 1 + 8 + 7 + 7;
constexpr size_t UniqueLength = 6;  // mkdtemp's XXXXXX

// The folder part with its '/', or empty for a name in the working folder.
std::string FolderPart(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

// The file name as far as it fits in a staged folder's name, never cut inside
// a UTF-8 character.
std::string NamePrefix(const std::string& base) {
  size_t cut = std::min(base.size(), static_cast<size_t>(NAME_MAX) - NameRoom);
  while (cut > 0 && cut < base.size() && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
  return base.substr(0, cut);
}

// The process id in a staged folder's name made for `prefix`, or 0 when the
// entry is no such folder's name.
pid_t OwnerOf(const std::string& entry, const std::string& prefix) {
  const std::string start = "." + prefix + StagedTag;
  if (entry.size() < start.size() + 2 + UniqueLength || entry.compare(0, start.size(), start) != 0) return 0;
  const size_t dash = entry.size() - UniqueLength - 1;
  if (entry[dash] != '-' || dash == start.size()) return 0;
  pid_t pid = 0;
  for (size_t k = start.size(); k < dash; ++k) {
    if (!std::isdigit(static_cast<unsigned char>(entry[k])) || pid > 10000000) return 0;
    pid = pid * 10 + (entry[k] - '0');
  }
  return pid;
}

bool IsRunning(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

// Removes a staged folder whose run is gone: its process no longer runs and
// nobody holds its lock, which is taken here and held while it goes. Only a
// folder of the user the run is of is taken.
void RemoveIfAbandoned(const std::string& path, pid_t owner) {
  if (IsRunning(owner)) return;
  const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return;
  struct stat opened, named;
  if (flock(folder, LOCK_EX | LOCK_NB) == 0 && fstat(folder, &opened) == 0 && opened.st_uid == geteuid() &&
      lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  close(folder);
}

// Every abandoned staged folder of `prefix` in `parent` ("" for the working folder).
void RemoveAbandoned(const std::string& parent, const std::string& prefix) {
  DIR* folder = opendir(parent.empty() ? "." : parent.c_str());
  if (folder == nullptr) return;
  std::vector<std::pair<std::string, pid_t>> found;
  while (const dirent* entry = readdir(folder)) {
    if (const pid_t owner = OwnerOf(entry->d_name, prefix)) found.emplace_back(parent + entry->d_name, owner);
  }
  closedir(folder);
  for (const auto& [path, owner] : found) RemoveIfAbandoned(path, owner);
}

bool HoldsExactly(const std::string& folder, const std::vector<std::string>& files) {
  std::error_code error;
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    ++entries;
    if (std::find(files.begin(), files.end(), entry.path().string()) == files.end()) return false;
  }
  if (error || entries != files.size()) return false;
  struct stat status;
  return std::all_of(files.begin(), files.end(), [&](const std::string& file) {
    return lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode);
  });
}

// A lock on the folder of the final names, held across a run's renames.
class FolderLock {
 public:
  explicit FolderLock(const std::string& parent)
      : folder(open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    while (folder >= 0 && flock(folder, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~FolderLock() {
    if (folder >= 0) close(folder);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int folder;
};

}  // namespace

StagedOutput::~StagedOutput() {
  if (!reserved) return;
  HeldSignals held;
  RemoveListed();
  Release();
}

void StagedOutput::Release() {
  DisarmRemovalOnSignal();
  if (folderLock >= 0) close(folderLock);
  folderLock = -1;
  reserved = false;
}

bool StagedOutput::Reserve(const std::string& name) {
  if (reserved) {
    errno = EINVAL;
    return false;
  }
  finalName = name;
  const std::string parent = FolderPart(name);
  const std::string base = name.substr(parent.size());
  const std::string prefix = NamePrefix(base);
  RemoveAbandoned(parent, prefix);
  std::string pattern = parent + "." + prefix + StagedTag + std::to_string(getpid()) + "-XXXXXX";
  HeldSignals held;
  ArmRemovalOnSignal();
  reserved = true;
  if (mkdtemp(pattern.data()) == nullptr) {
    const int cause = errno;
    Release();
    errno = cause;
    return false;
  }
  folderLock = open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folderLock < 0 || !ListForRemoval(pattern, StagedKind::Folder)) {
    const int cause = errno;
    rmdir(pattern.c_str());
    Release();
    errno = cause;
    return false;
  }
  // Marks the folder as owned while the run lasts; where the file system has no
  // flock, the process id in its name alone does.
  flock(folderLock, LOCK_EX | LOCK_NB);
  folder = pattern;
  stagedName = folder + "/" + base;
  return true;
}

void StagedOutput::PutInPlace(const std::vector<std::string>& suffixes, const std::vector<std::string>& staleNames,
                              Message strayFiles, const std::string& strayValue) {
  std::vector<std::string> files;
  for (const std::string& suffix : suffixes) files.push_back(stagedName + suffix);
  if (!HoldsExactly(folder, files)) Fail(strayFiles, strayValue);
  const FolderLock renames(FolderPart(finalName));
  HeldSignals held;
  for (const std::string& name : staleNames) {
    if (unlink(name.c_str()) != 0 && errno != ENOENT) Fail(Message::UnableToOpen, name);
  }
  for (const std::string& suffix : suffixes) {
    if (rename((stagedName + suffix).c_str(), (finalName + suffix).c_str()) != 0) {
      Fail(Message::UnableToOpen, finalName + suffix);
    }
  }
  rmdir(folder.c_str());
  Release();
}
