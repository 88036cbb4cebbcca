// StagedFiles: exclusive creation, a signal handler over a fixed list of names,
// and the renames.
#include "StagedFiles.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <random>

namespace {

constexpr int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int MaxStagedFiles = 8;
// Tries at a free random name before the folder counts as taking none.
constexpr int NameAttempts = 64;

// What the signal handler removes: filled while the signals are held off, so the
// handler never sees a half-written name.
char stagedNames[MaxStagedFiles][PATH_MAX];
volatile sig_atomic_t stagedCount = 0;
struct sigaction previousActions[std::size(EndingSignals)];
struct sigaction previousFileSizeAction;

// Unlinks every staged name; safe in a signal handler.
void RemoveStaged() {
  for (sig_atomic_t i = 0; i < stagedCount; ++i) unlink(stagedNames[i]);
  stagedCount = 0;
}

void RemoveStagedAndEnd(int signal) {
  RemoveStaged();
  // SA_RESETHAND has restored the default action; it ends the process once this
  // handler returns and the signal is no longer held.
  raise(signal);
}

sigset_t EndingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : EndingSignals) sigaddset(&set, signal);
  return set;
}

// Holds the ending signals off for its lifetime.
class HeldSignals {
 public:
  HeldSignals() {
    const sigset_t set = EndingSignalSet();
    sigprocmask(SIG_BLOCK, &set, &saved);
  }
  ~HeldSignals() { sigprocmask(SIG_SETMASK, &saved, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t saved;
};

void InstallHandler() {
  struct sigaction action {};
  action.sa_handler = RemoveStagedAndEnd;
  action.sa_mask = EndingSignalSet();
  action.sa_flags = SA_RESETHAND;
  for (size_t i = 0; i < std::size(EndingSignals); ++i) {
    sigaction(EndingSignals[i], &action, &previousActions[i]);
    // A signal the caller ignores (SIGINT for a background job) stays ignored.
    if (previousActions[i].sa_handler == SIG_IGN) {
      sigaction(EndingSignals[i], &previousActions[i], nullptr);
    }
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previousFileSizeAction);
}

void RestoreHandlers() {
  for (size_t i = 0; i < std::size(EndingSignals); ++i) {
    sigaction(EndingSignals[i], &previousActions[i], nullptr);
  }
  sigaction(SIGXFSZ, &previousFileSizeAction, nullptr);
}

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
  RemoveStaged();
  Release();
}

void StagedFiles::Release() {
  stagedCount = 0;
  RestoreHandlers();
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
  const std::string base = stem.substr(folder.size());
  std::random_device seed;
  std::mt19937 random(seed());
  HeldSignals held;
  InstallHandler();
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
      if (created) {
        std::strcpy(stagedNames[stagedCount], name.c_str());
        stagedCount = stagedCount + 1;
      }
    }
    if (created) return true;
    const int cause = errno;
    RemoveStaged();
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
