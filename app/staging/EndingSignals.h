// EndingSignals: what a staged output leaves behind when SIGTERM, SIGINT or
// SIGHUP ends the process.
//
// While armed, a handler on those signals removes every listed path and lets the
// signal take its default course; a signal the caller ignores (SIGINT for a
// background job) stays ignored. SIGXFSZ is ignored meanwhile, so that a write
// past the file size limit fails (EFBIG) and is reported like a full disk instead
// of killing the process. A listed file is unlinked; a listed folder is emptied
// (a driver may have put files of its own there) and removed. The handler only
// makes system calls that are safe in a signal handler. The list is filled and
// changed only while the signals are held off (HeldSignals), so the handler never
// sees a half-written name. One list serves the process.
#pragma once

#include <signal.h>

#include <string>

// Holds the ending signals off the calling thread for its lifetime; a thread
// started meanwhile keeps them held off.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t saved;
};

enum class StagedKind { File, Folder };

// Installs the handler and ignores SIGXFSZ; the list starts empty.
void ArmRemovalOnSignal();
// Adds a path to the list; false (errno ENAMETOOLONG or EINVAL) when it is too
// long or the list is full.
bool ListForRemoval(const std::string& path, StagedKind kind);
// Removes every listed path now and empties the list.
void RemoveListed();
// Empties the list and restores the handlers found when armed.
void DisarmRemovalOnSignal();
