// EndingSignals: a fixed list of paths, removed by a signal handler.
#include "EndingSignals.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

namespace {

constexpr int EndingSignalNumbers[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int MaxListed = 8;

char listedPaths[MaxListed][PATH_MAX];
bool listedFolders[MaxListed];
volatile sig_atomic_t listedCount = 0;
struct sigaction previousActions[std::size(EndingSignalNumbers)];
struct sigaction previousFileSizeAction;

sigset_t EndingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : EndingSignalNumbers) sigaddset(&set, signal);
  return set;
}

// Unlinks every entry of an open folder. Reading a folder while unlinking from
// it may skip entries, so it is read again from the start until a pass finds
// nothing to remove. getdents64 is a bare system call, unlike readdir, which
// allocates.
void EmptyFolder(int folder) {
  alignas(8) static char entries[4096];
  bool removed = true;
  while (removed) {
    removed = false;
    lseek(folder, 0, SEEK_SET);
    ssize_t got;
    while ((got = getdents64(folder, entries, sizeof entries)) > 0) {
      for (ssize_t at = 0; at < got;) {
        const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
        at += entry->d_reclen;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        if (unlinkat(folder, entry->d_name, 0) == 0) removed = true;
      }
    }
  }
}

void RemoveFolder(const char* path) {
  const int folder = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  if (folder >= 0) {
    EmptyFolder(folder);
    close(folder);
  }
  rmdir(path);
}

void RemoveListedAndEnd(int signal) {
  RemoveListed();
  // SA_RESETHAND has restored the default action; it ends the process once this
  // handler returns and the signal is no longer held.
  raise(signal);
}

}  // namespace

HeldSignals::HeldSignals() {
  const sigset_t set = EndingSignalSet();
  pthread_sigmask(SIG_BLOCK, &set, &saved);
}

HeldSignals::~HeldSignals() { pthread_sigmask(SIG_SETMASK, &saved, nullptr); }

void ArmRemovalOnSignal() {
  listedCount = 0;
  struct sigaction action {};
  action.sa_handler = RemoveListedAndEnd;
  action.sa_mask = EndingSignalSet();
  action.sa_flags = SA_RESETHAND;
  for (size_t i = 0; i < std::size(EndingSignalNumbers); ++i) {
    sigaction(EndingSignalNumbers[i], &action, &previousActions[i]);
    if (previousActions[i].sa_handler == SIG_IGN) {
      sigaction(EndingSignalNumbers[i], &previousActions[i], nullptr);
    }
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previousFileSizeAction);
}

bool ListForRemoval(const std::string& path, StagedKind kind) {
  if (listedCount >= MaxListed) {
    errno = EINVAL;
    return false;
  }
  if (path.size() >= PATH_MAX) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::strcpy(listedPaths[listedCount], path.c_str());
  listedFolders[listedCount] = kind == StagedKind::Folder;
  listedCount = listedCount + 1;
  return true;
}

void RemoveListed() {
  for (sig_atomic_t i = 0; i < listedCount; ++i) {
    if (listedFolders[i]) {
      RemoveFolder(listedPaths[i]);
    } else {
      unlink(listedPaths[i]);
    }
  }
  listedCount = 0;
}

void DisarmRemovalOnSignal() {
  listedCount = 0;
  for (size_t i = 0; i < std::size(EndingSignalNumbers); ++i) {
    sigaction(EndingSignalNumbers[i], &previousActions[i], nullptr);
  }
  sigaction(SIGXFSZ, &previousFileSizeAction, nullptr);
}
